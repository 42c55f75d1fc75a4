#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QString>

// The summary a host sees when a broadcast has ended: "直播已结束", how many
// people watched and how many diamonds the broadcast earned, as the
// broadcasting screen set them before presenting. Its only way out,
// "返回首页", takes the whole go-live stack away at once (the pre-live
// screen, the broadcasting screen and this summary), uncovering the screen
// that opened the pre-live screen. The share row is kept in place but hidden:
// nothing is shared.
class KTEndAnchorController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTEndAnchorController(QObject* parent = nullptr);

    // Set before the view loads; the labels take them once.
    QString peoplesCount() const { return peoplesCount_; }
    void setPeoplesCount(const QString& count) { peoplesCount_ = count; }
    QString coinsCount() const { return coinsCount_; }
    void setCoinsCount(const QString& count) { coinsCount_ = count; }

    kit::Label* peoplesLabel() const { return peoplesLabel_; }
    kit::Label* coinsLabel() const { return coinsLabel_; }
    kit::Button* weiBoBtn();
    kit::Button* weixinBtn();
    kit::Button* friendBtn();
    kit::Button* qqBtn();
    kit::Button* qzoneBtn();
    kit::Button* startLiveBtn();
    kit::Button* seleceButton() const { return seleceButton_; }
    kit::Label* shareLabel() const { return shareLabel_; }

    void setupView();
    void typeClick(kit::Button* button);
    void backClick(kit::Button* button = nullptr);
    void shareThird();
    void backToHome();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    kit::Button* shareButton(QPointer<kit::Button>& slot, int tag, const QString& name);

    QString peoplesCount_;
    QString coinsCount_;
    QPointer<kit::Label> peoplesLabel_, coinsLabel_, shareLabel_;
    QPointer<kit::Button> weiBoBtn_, weixinBtn_, friendBtn_, qqBtn_, qzoneBtn_, startLiveBtn_;
    QPointer<kit::Button> seleceButton_;
};
