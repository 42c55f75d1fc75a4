#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Test-pattern publishers (ffmpeg) for the stand-in's rooms on the hot list,
// on the local RTMP server, for as long as the object lives; so that the
// room a benchmark opens from the home tab plays a picture.
class RoomStreams {
public:
    // rtmpHost: "host:port" ($VELTORA_TEST_RTMP_HOST, from scripts/rtmp).
    explicit RoomStreams(const QString& rtmpHost);
    ~RoomStreams();
    RoomStreams(const RoomStreams&) = delete;
    RoomStreams& operator=(const RoomStreams&) = delete;

    // The stream names published ("room<roomid>").
    QStringList names() const { return names_; }
    // True when every publisher still runs.
    bool running() const;

private:
    QStringList names_;
    std::vector<std::unique_ptr<QProcess>> publishers_;
};
