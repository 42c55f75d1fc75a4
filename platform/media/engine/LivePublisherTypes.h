#pragma once

#include <QMetaType>
#include <QString>

namespace kit {

// The publishing connection's state, as the session reports it.
enum class LivePublisherStreamState {
    Idle,
    Connecting,
    Connected,
    Disconnecting,
    Disconnected,
    Error,
};

// What the session measured over the last status interval.
struct LivePublisherStreamStatus {
    double videoFrameRate = 0; // frames per second sent
    double audioFrameRate = 0; // AAC frames per second sent
    double totalBitrate = 0;   // bits per second sent (audio and video)
};

// Why a connection failed or was lost.
struct LivePublisherError {
    int code = 0; // an FFmpeg error number (negative), or -1 for our own refusals
    QString message;
};

QString toString(LivePublisherStreamState state);

} // namespace kit

Q_DECLARE_METATYPE(kit::LivePublisherStreamState)
Q_DECLARE_METATYPE(kit::LivePublisherStreamStatus)
Q_DECLARE_METATYPE(kit::LivePublisherError)
