#pragma once

#include "platform/ui/controls/Label.h"
#include "account/rewards/KTSignModel.h"
#include "common/widgets/RWHeaderClickView.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>


// The daily sign-in page: the count of consecutive days and a week of seven
// day buttons, of which only the day that is due can be tapped; a tap signs
// in for today.
class KTQianDaoViewController : public kit::ViewController, public headerClickViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTQianDaoViewController";
    static constexpr const char* kGetSignsPath = "Api/User/getsigns";
    static constexpr const char* kAddSignsPath = "Api/User/addsigns";

    explicit KTQianDaoViewController(QObject* parent = nullptr);

    kit::Label* label() const { return label_; }
    RWHeaderClickView* clickView() const { return clickView_; }
    qint64 signDay() const { return signDay_; }

    // Which day of the week is due for a count: the count modulo 8 (the
    // days already done this week); at 7 the week is done and none is due.
    // The server starts the count again on the eighth day.
    static int weekPosition(qint64 signcount);

    void loadData();
    void showSign(const KTSignModel& model);
    void showRules();
    void back();

    void headerClickviewButtonType(RWHeaderClickView* view, kit::Button* button) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::Label> label_;
    QPointer<RWHeaderClickView> clickView_;
    qint64 signDay_ = 0;
};
