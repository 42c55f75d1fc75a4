#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextFieldDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class KTAnchorController;

// The screen on which a verified host names a broadcast and picks its topic
// ("股票", "期货", "贵金属", "生活") before going live. "开始直播" sends the
// go-live request with the host's room, token, title and topic; a 200 reply
// carries the stream description, with which the broadcasting screen is
// presented over this one. The share row is built but hidden: nothing is
// shared. The screen asks for no camera or microphone access.
class KTWelcomeLiveController : public kit::ViewController, public kit::TextFieldDelegate {
    Q_OBJECT
public:
    explicit KTWelcomeLiveController(QObject* parent = nullptr);

    // Where the broadcasting screen's room connection goes (tests); the
    // configured room server unless set.
    void setRoomServerUrl(const QUrl& url) { roomServerUrl_ = url; }

    kit::TextField* liveTitleTextField();
    kit::Button* weiBoBtn();
    kit::Button* weixinBtn();
    kit::Button* friendBtn();
    kit::Button* qqBtn();
    kit::Button* qzoneBtn();
    kit::Button* startLiveBtn();
    kit::Button* cancelButton() const { return cancelButton_; }
    kit::Button* seleceButton() const { return seleceButton_; }
    kit::Button* selectTipButton() const { return selectTipButton_; }
    // The four topic tags, in order (tags 1 to 4).
    QList<kit::Button*> tipButtons() const;

    void setupView();
    void setupSelectTip();
    kit::Button* creatBtnWithTitle(const QString& title);

    void tapClick();
    void cancelBtnClick(kit::Button* button = nullptr);
    void tipButtonClick(kit::Button* button);
    void typeClick(kit::Button* button);
    void backClick(kit::Button* button = nullptr);
    bool liveAnchor();
    void shareThird();
    void startPlay();

    // kit::TextFieldDelegate
    bool textFieldShouldReturn(kit::TextField* field) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    kit::Button* shareButton(QPointer<kit::Button>& slot, int tag, const QString& name);

    QUrl roomServerUrl_;
    QPointer<kit::TextField> liveTitleTextField_;
    QPointer<kit::View> line_;
    QPointer<kit::Button> weiBoBtn_, weixinBtn_, friendBtn_, qqBtn_, qzoneBtn_, startLiveBtn_, cancelButton_;
    QPointer<kit::Button> seleceButton_;
    QPointer<kit::Button> selectTipButton_;
    QList<QPointer<kit::Button>> tipButtons_;
};
