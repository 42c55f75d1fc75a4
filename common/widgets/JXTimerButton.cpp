/*
 * The send-code button. A touch-down only reports to the delegate; openCountdown starts a
 * one-second repeating timer whose ticks rewrite the title until the count reaches zero, when the
 * timer stops and the button is enabled again.
 */
#include "common/widgets/JXTimerButton.h"

#include "platform/ui/graphics/Font.h"

JXTimerButton::JXTimerButton(QWidget* parent) : kit::Button(kit::Button::Type::Custom, parent)
{
    setTitle(QStringLiteral("点击发送"));
    setTitleColor(Qt::white);
    setFrame(QRectF(0, 0, 80, 40));
    setBackgroundColor(QColor::fromRgbF(0.89453125f, 0.3125f, 0.12109375f));
    addAction(kit::Control::TouchDown, [this](kit::Control*) {
        if (auto* d = delegate_.get())
            d->timerButtonDidClick(this);
    });
}

void JXTimerButton::openCountdown()
{
    // A new countdown replaces one that still runs, so two never write the title.
    if (timer_)
        timer_->invalidate();
    remaining_ = kCountdownSeconds;
    // The first tick comes at once, then one a second.
    timer_ = kit::Timer::repeating(1.0, this, [this] { tick(); }, kit::RunLoopMode::Common);
    tick();
}

void JXTimerButton::tick()
{
    if (remaining_ <= 0) {
        if (timer_)
            timer_->invalidate();
        timer_ = nullptr;
        setTitle(QStringLiteral("重新发送"));
        setTitleColor(Qt::black);
        setUserInteractionEnabled(true);
        return;
    }
    // The count is padded to three digits: 119 shows "119" and 5 shows "005". Starting at 119, the
    // last count shown is 1, and the tick 119 seconds after the start restores the button.
    setTitle(QStringLiteral("重新发送(%1)").arg(remaining_ % 120, 3, 10, QLatin1Char('0')));
    setFont(kit::Font::system(12));
    setTitleColor(QColor(170, 170, 170));
    setUserInteractionEnabled(false);
    --remaining_;
}
