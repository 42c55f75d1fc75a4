#pragma once

#include "platform/media/engine/LivePlayerSession.h"

#include <atomic>
#include <memory>

namespace kit {

// The media engine's live player session: FFmpeg reads, demuxes and
// decodes; LivePlayerPacer decides when each picture is shown.
class AvPlayerSession : public LivePlayerSession, public std::enable_shared_from_this<AvPlayerSession> {
public:
    AvPlayerSession(QString url, LivePlayerOptions options, std::shared_ptr<FrameSlot> slot,
                    std::shared_ptr<LivePlayerAudioOutput::Buffer> audio, Callbacks callbacks);
    ~AvPlayerSession() override;

    void start() override;
    void cancel() override;
    bool isCancelled() const override { return cancelled_.load(); }

    static bool waitForAll(double seconds);
    static void cancelAll();

private:
    struct Worker;
    void run();

    QString url_;
    LivePlayerOptions options_;
    std::shared_ptr<FrameSlot> slot_;
    std::shared_ptr<LivePlayerAudioOutput::Buffer> audio_;
    Callbacks callbacks_;
    std::atomic<bool> cancelled_{false};
    bool started_ = false;
};

} // namespace kit
