/*
 * Holds one alert button's title, style, enabled flag and handler; run calls the handler, if there
 * is one, with the action itself.
 */
#include "platform/ui/overlays/AlertAction.h"

namespace kit {

AlertAction::AlertAction(const QString& title, Style style, Handler handler, QObject* parent)
    : QObject(parent)
    , title_(title)
    , style_(style)
    , handler_(std::move(handler))
{
}

void AlertAction::run()
{
    if (handler_) {
        auto fn = handler_;
        fn(this);
    }
}

} // namespace kit
