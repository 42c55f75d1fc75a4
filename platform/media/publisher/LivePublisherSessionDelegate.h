#pragma once

#include "platform/media/engine/LivePublisherTypes.h"

namespace kit {

class LivePublisherSession;

// What a publishing session reports to its delegate, on the main thread.
// The delegate is a QObject that also derives from this interface; the
// session holds it weakly.
class LivePublisherSessionDelegate {
public:
    virtual ~LivePublisherSessionDelegate() = default;
    virtual void publisherSessionStreamStateDidChange(LivePublisherSession* session, LivePublisherStreamState state) {}
    virtual void publisherSessionDidDisconnectWithError(LivePublisherSession* session, const LivePublisherError& error) {}
    virtual void publisherSessionStreamStatusDidUpdate(LivePublisherSession* session, const LivePublisherStreamStatus& status) {}
};

// Reports on the buffer of encoded media waiting to be sent, on the main thread.
class LivePublisherSendingBufferDelegate {
public:
    virtual ~LivePublisherSendingBufferDelegate() = default;
    virtual void publisherSessionSendingBufferDidFull(LivePublisherSession* session) {}
    virtual void publisherSessionSendingBufferDidEmpty(LivePublisherSession* session) {}
};

} // namespace kit
