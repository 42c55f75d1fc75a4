#pragma once

#include <QMetaType>
#include <QString>

namespace kit {

class LivePlayer;

// What the player is doing. A play() goes Preparing (connecting and opening
// the input) -> Caching (open, waiting for the first picture, or stalled
// while playing) -> Playing (pictures are shown). Paused and Stopped come
// from the owner's calls; Error ends a play after a failure and is followed
// by a stopped-with-error report.
enum class LivePlayerStatus {
    Unknown,
    Preparing,
    Caching,
    Playing,
    Paused,
    Stopped,
    Error,
};

const char* toString(LivePlayerStatus status);

// Why a play ended.
struct LivePlayerError {
    enum class Code {
        None,
        OpenFailed,   // the input could not be opened (refused, unknown host, bad URL)
        Timeout,      // no media packet arrived within the packet timeout
        EndOfStream,  // the server ended the stream (the publisher stopped)
        ReadFailed,   // the connection broke while reading
        NoDecoder,    // the stream's video codec cannot be decoded here
    };
    Code code = Code::None;
    QString message;

    bool isError() const { return code != Code::None; }
};

const char* toString(LivePlayerError::Code code);

// Reports of a player, always on the main thread and queued (never from
// inside the call that caused them). The player holds its listener weakly
// when the listener is a QObject.
class LivePlayerListener {
public:
    virtual ~LivePlayerListener() = default;
    virtual void livePlayerStatusChanged(LivePlayer* player, LivePlayerStatus status) = 0;
    virtual void livePlayerStoppedWithError(LivePlayer* player, const LivePlayerError& error) = 0;
};

} // namespace kit

Q_DECLARE_METATYPE(kit::LivePlayerStatus)
Q_DECLARE_METATYPE(kit::LivePlayerError)
