#pragma once

#include "platform/core/time/Timer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QPointer>

class JXTimerButton;

class JXTimerButtonDelegate {
public:
    virtual ~JXTimerButtonDelegate() = default;
    virtual void timerButtonDidClick(JXTimerButton* button) = 0;
};

// The send-code button. A touch-down tells the delegate, which checks its form
// and then starts the countdown: "重新发送(119)" at once, one less each second
// (kit clock) with touches off, then "重新发送" in black with touches on, 119 s
// after the start. The countdown lives with the button.
class JXTimerButton : public kit::Button {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 119;

    explicit JXTimerButton(QWidget* parent = nullptr);

    void setDelegate(JXTimerButtonDelegate* delegate) { delegate_.set(delegate); }
    JXTimerButtonDelegate* delegate() const { return delegate_.get(); }

    void openCountdown();

private:
    void tick();

    kit::WeakDelegate<JXTimerButtonDelegate> delegate_;
    QPointer<kit::Timer> timer_;
    int remaining_ = 0;
};
