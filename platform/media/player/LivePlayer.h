#pragma once

#include "platform/media/engine/LivePlayerListener.h"
#include "platform/media/engine/LivePlayerOptions.h"
#include "platform/media/engine/LivePlayerSession.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace kit {

class LivePlayerView;

// A live-video player for RTMP, FLV over HTTP and HLS streams (H.264 video,
// AAC sound), on FFmpeg.
//
// Used from the main thread. Connecting, demuxing and decoding run on worker
// threads; every report (status changes, the stopped-with-error report, new
// pictures) arrives queued on the main thread, to the listener and as
// signals. A play shows its first picture as soon as the first key frame is
// decoded, keeps its latency from growing (it skips ahead when it falls
// behind), and never hangs: without a media packet for the packet timeout
// it stops with an error, and stop() returns at once also while connecting.
// Without an audio output the picture plays on silently.
class LivePlayer : public QObject {
    Q_OBJECT
public:
    explicit LivePlayer(const QUrl& url, const LivePlayerOptions& options = {}, QObject* parent = nullptr);
    ~LivePlayer() override;

    QUrl url() const { return url_; }
    const LivePlayerOptions& options() const { return options_; }

    // Held weakly when the listener is a QObject.
    void setListener(LivePlayerListener* listener);
    LivePlayerListener* listener() const;

    // The view that shows the picture; built on first use. It belongs to the
    // widget it is added to; until then to the player.
    LivePlayerView* view();

    // Starts playing (again after a pause, a stop or an error). Does nothing
    // while a play is already under way. Until the media engine has loaded
    // (MediaEngine::prepare, on a thread of its own) the play is Preparing
    // and starts once the engine is there; play() never waits for it.
    void play();
    // Stops taking in the stream and keeps the last picture; play() goes on
    // from the live edge.
    void pause();
    // Ends the play at once.
    void stop();

    LivePlayerStatus status() const { return status_; }
    bool isPlaying() const;
    LivePlayerError lastError() const { return lastError_; }
    bool hasAudioOutput() const { return audio_ != nullptr; }

    // The newest picture (at the size its view shows it at, once the view
    // has a size; at its own size without one), the count of pictures shown
    // since the player was made, and the seconds from the last play() to its first picture
    // (negative until it came).
    QImage currentFrame() const { return currentFrame_; }
    quint64 framesShown() const { return framesShown_; }
    double firstFrameSeconds() const { return firstFrameSeconds_; }

    // Waits (bounded) for the worker threads of every player to end; called
    // at shutdown so no worker outlives the application.
    static bool waitForWorkers(double seconds);

signals:
    void statusChanged(kit::LivePlayerStatus status);
    void stoppedWithError(const kit::LivePlayerError& error);
    void frameShown();

private:
    void updateShownSize();
    void startSession(quint64 id);
    void endSession();
    void setStatus(LivePlayerStatus status);
    void onOpened(quint64 session);
    void onFrame(quint64 session);
    void onStalled(quint64 session);
    void onFailed(quint64 session, const LivePlayerError& error);
    void fail(const LivePlayerError& error);
    void onApplicationStateChanged(Qt::ApplicationState state);

    QUrl url_;
    LivePlayerOptions options_;
    LivePlayerStatus status_ = LivePlayerStatus::Unknown;
    LivePlayerError lastError_;
    QPointer<QObject> listenerObject_;
    LivePlayerListener* listener_ = nullptr;
    bool listenerIsObject_ = false;
    QPointer<LivePlayerView> view_;
    QSize shownSize_; // what the frame slot was last told
    std::unique_ptr<LivePlayerAudioOutput> audio_;
    bool audioChecked_ = false;
    std::shared_ptr<LivePlayerSession> session_;
    quint64 sessionId_ = 0;
    bool waitingForEngine_ = false; // a play waits for the media engine to load
    std::shared_ptr<LivePlayerSession::FrameSlot> slot_;
    QImage currentFrame_;
    quint64 framesShown_ = 0;
    QElapsedTimer sincePlay_;
    double firstFrameSeconds_ = -1;
    bool pausedInBackground_ = false;
};

} // namespace kit
