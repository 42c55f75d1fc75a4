/*
 * A one-second repeating timer attached to the button counts a shared counter down, showing the
 * seconds left and blocking touches until the count runs out.
 */
#include "common/helpers/ButtonCountdown.h"

#include "platform/core/time/Timer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"

#include <QPointer>
#include <memory>

void ButtonCountdown::startWithTimeInterval(kit::Button* button, double seconds)
{
    // The count and the timer handle sit in shared pointers so every tick sees the same values;
    // the fraction is dropped, so 5.9 counts from 5.
    auto counter = std::make_shared<long long>(static_cast<long long>(seconds));
    auto timer = std::make_shared<QPointer<kit::Timer>>();
    *timer = kit::Timer::repeating(
        1.0, button,
        [button, counter, timer] {
            button->setBackgroundColor(kit::Color::orange());
            // Zero or a negative count restores the button on the very first tick.
            if (*counter <= 0) {
                if (*timer)
                    (*timer)->invalidate();
                button->setTitle("发送", kit::Control::Normal);
                button->setUserInteractionEnabled(true);
                return;
            }
            // The number shown is taken modulo 60, so a count of 75 shows as 15s.
            button->setTitle(QString::number(*counter % 60) + "s", kit::Control::Normal);
            button->setUserInteractionEnabled(false);
            --*counter;
        },
        kit::RunLoopMode::Common, true);
}
