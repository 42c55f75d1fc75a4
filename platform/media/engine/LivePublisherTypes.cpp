/*
 * Names each publisher stream state in lowercase.
 */
#include "platform/media/engine/LivePublisherTypes.h"

namespace kit {

QString toString(LivePublisherStreamState state)
{
    switch (state) {
    case LivePublisherStreamState::Idle: return QStringLiteral("idle");
    case LivePublisherStreamState::Connecting: return QStringLiteral("connecting");
    case LivePublisherStreamState::Connected: return QStringLiteral("connected");
    case LivePublisherStreamState::Disconnecting: return QStringLiteral("disconnecting");
    case LivePublisherStreamState::Disconnected: return QStringLiteral("disconnected");
    case LivePublisherStreamState::Error: return QStringLiteral("error");
    }
    // Only a value outside the enumerators reaches this line, and it gets an empty string.
    return {};
}

} // namespace kit
