#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "common/widgets/LXGradientProcessView.h"
#include "platform/ui/view/ViewController.h"

#include <QJsonObject>
#include <QPointer>


// The level page "我的等级": the level badge over the picture, then, once the
// server has answered, the progress bar towards the next level and the
// labels for this level, the missing experience and the next level.
class KTDengjiViewController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTDengjiViewController";
    static constexpr const char* kGradePath = "Api/User/getgrade/";

    explicit KTDengjiViewController(QObject* parent = nullptr);

    QJsonObject dic() const { return dic_; }
    kit::Label* lab() const { return lab_; }
    LXGradientProcessView* processView() const { return processView_; }
    kit::Label* leftLabel() const { return left_; }
    kit::Label* middleLabel() const { return middle_; }
    kit::Label* rightLabel() const { return right_; }

    // "bfb" as a percentage rounded to two decimals (0.12345 gives 12.35).
    static double percentFromBfb(const QJsonValue& bfb);

    void loadData();
    void show(const QJsonObject& reply);
    void back();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QJsonObject dic_;
    QPointer<kit::Label> lab_;
    QPointer<LXGradientProcessView> processView_;
    QPointer<kit::Label> left_;
    QPointer<kit::Label> middle_;
    QPointer<kit::Label> right_;
};
