#include "RoomStreams.h"

#include "standin/SampleData.h"

RoomStreams::RoomStreams(const QString& rtmpHost)
{
    const standin::SampleData data;
    for (const standin::SampleRoom& room : data.recommendedRooms()) {
        names_ << room.streamTitle;
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral("ffmpeg"));
        // -re paces the input at real time, so each stream is sent live rather than as fast as
        // encoding allows.
        p->setArguments({"-hide_banner", "-loglevel", "error", "-nostdin", "-re", "-f", "lavfi", "-i",
                         "testsrc2=size=320x240:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                         "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-pix_fmt", "yuv420p",
                         "-g", "25", "-b:v", "400k", "-c:a", "aac", "-b:a", "64k", "-f", "flv",
                         QStringLiteral("rtmp://%1/%2/%3").arg(rtmpHost, room.hub, room.streamTitle)});
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start();
        publishers_.push_back(std::move(p));
    }
}

RoomStreams::~RoomStreams()
{
    for (auto& p : publishers_) {
        // Kill, then wait at most 3 s for each process to exit.
        p->kill();
        p->waitForFinished(3000);
    }
}

bool RoomStreams::running() const
{
    // With no rooms the loop is empty and running() returns true.
    for (const auto& p : publishers_)
        if (p->state() != QProcess::Running)
            return false;
    return true;
}
