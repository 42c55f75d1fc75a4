#pragma once

#include "platform/core/system/Owned.h"
#include "platform/media/engine/CaptureDevicePosition.h"
#include "platform/media/publisher/LivePublisherAudioCaptureConfiguration.h"
#include "platform/media/engine/LivePublisherAudioStreamingConfiguration.h"
#include "platform/media/publisher/LivePublisherBeautyFilter.h"
#include "platform/media/publisher/LivePublisherStream.h"
#include "platform/media/engine/LivePublisherTypes.h"
#include "platform/media/publisher/LivePublisherVideoCaptureConfiguration.h"
#include "platform/media/engine/LivePublisherVideoStreamingConfiguration.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kit {

class CaptureAudioSource;
class CaptureVideoSource;
class LivePublisherConnection;
class LivePublisherPreviewView;

// A publishing session: captures the camera (or its stand-in) and the
// microphone (or a tone), runs the beauty filter over the pictures for the
// preview and the stream, and publishes H.264 and AAC over RTMP to the
// stream's address.
//
// Threads: every operation may be called from any thread (the broadcasting
// screen calls most from its serial session queue, some from the main
// thread); they are serialised inside. None blocks without bound: a connect
// runs on its own thread with a timeout, and stop and destroy return
// promptly even while a connect is under way. previewView() is main thread
// only. Reports (signals, delegate calls, completions) arrive on the main
// thread and are dropped once the session is gone. Delete the session on the
// main thread (after destroy() when another thread used it).
class LivePublisherSession : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(bool success)>;

    LivePublisherSession(const LivePublisherVideoCaptureConfiguration& videoCapture,
                         const LivePublisherAudioCaptureConfiguration& audioCapture,
                         const LivePublisherVideoStreamingConfiguration& videoStreaming,
                         const LivePublisherAudioStreamingConfiguration& audioStreaming,
                         const LivePublisherStream& stream, int videoOrientation = 1);
    ~LivePublisherSession() override;

    // Replace the capture sources (tests, measurements). By default the
    // session opens the machine's camera and microphone or their stand-ins.
    void setVideoSource(std::unique_ptr<CaptureVideoSource> source);
    void setAudioSource(std::shared_ptr<CaptureAudioSource> source);

    // Weak: objects that also derive from LivePublisherSessionDelegate /
    // LivePublisherSendingBufferDelegate.
    void setDelegate(QObject* delegate);
    void setSendingBufferDelegate(QObject* delegate);

    void setBeautyFilterOn(bool on);
    bool isBeautyFilterOn() const { return beautyOn_; }
    // Strengths from 0 to 1 (clamped).
    void setBeautify(double v);
    void setWhiten(double v);
    void setRedden(double v);
    double beautify() const { return beautify_; }
    double whiten() const { return whiten_; }
    double redden() const { return redden_; }

    // The camera picture, filled into whatever parent it is given. Built on
    // first use; main thread only.
    LivePublisherPreviewView* previewView();

    void start(Completion completion = {});
    void stop();
    void restart(Completion completion = {});
    void toggleCamera();
    CaptureDevicePosition captureDevicePosition() const;

    LivePublisherVideoStreamingConfiguration currentVideoStreamingConfiguration() const;
    LivePublisherVideoCaptureConfiguration currentVideoCaptureConfiguration() const;
    // Publishes with the new pair from now on (reconnecting when publishing).
    void reloadVideoConfigurations(const LivePublisherVideoStreamingConfiguration& streaming,
                                   const LivePublisherVideoCaptureConfiguration& capture);

    // Ends the session for good: stops publishing and capture. Later calls do nothing.
    void destroy();
    bool isDestroyed() const { return destroyed_; }

    LivePublisherStreamState streamState() const { return state_; }
    bool isRunning() const;
    LivePublisherStream stream() const { return stream_; }
    int videoOrientation() const { return videoOrientation_; }

    void setConnectTimeout(double seconds);
    double connectTimeout() const;
    void setStatusInterval(double seconds);

    // The last picture handed to the encoder and the preview (filtered).
    QImage lastOutputFrame() const;

signals:
    void streamStateChanged(kit::LivePublisherStreamState state);
    void disconnectedWithError(const kit::LivePublisherError& error);
    void streamStatusUpdated(const kit::LivePublisherStreamStatus& status);
    void sendingBufferFull();
    void sendingBufferEmpty();

private:
    void startLocked(Completion completion);
    void stopLocked();
    void startCaptureLocked();
    void onVideoFrame(const QImage& frame, double when);
    // Whether the preview shows the pictures mirrored: the front camera's, if asked.
    bool previewMirrored() const;
    void setState(LivePublisherStreamState state);
    void deliver(Completion completion, bool success);

    mutable std::mutex opMutex_; // serialises the operations
    LivePublisherVideoCaptureConfiguration videoCapture_;
    LivePublisherAudioCaptureConfiguration audioCapture_;
    LivePublisherVideoStreamingConfiguration videoStreaming_;
    LivePublisherAudioStreamingConfiguration audioStreaming_;
    LivePublisherStream stream_;
    int videoOrientation_;
    double connectTimeout_ = 10.0;
    double statusInterval_ = 3.0;
    QString preset_ = QStringLiteral("veryfast");
    std::unique_ptr<CaptureVideoSource> videoSource_;
    std::shared_ptr<CaptureAudioSource> audioSource_;
    std::atomic<bool> destroyed_ {false};
    std::atomic<LivePublisherStreamState> state_ {LivePublisherStreamState::Idle};
    std::atomic<quint64> generation_ {0};

    mutable std::mutex connMutex_; // the connection the capture thread feeds
    std::shared_ptr<LivePublisherConnection> connection_;

    std::atomic<CaptureDevicePosition> position_ {CaptureDevicePosition::Front};
    std::atomic<bool> mirrorFront_ {true};
    std::atomic<double> outputAspect_ {0.5625};
    std::atomic<bool> beautyOn_ {false};
    std::atomic<double> beautify_ {0}, whiten_ {0}, redden_ {0};
    LivePublisherBeautyFilter filter_; // capture thread only

    mutable std::mutex outMutex_;
    QImage lastOutput_;
    std::function<void(const QImage&, bool)> previewSink_;

    // The delegate a report goes to, read on the main thread when it arrives.
    template <class Delegate>
    Delegate* delegateOf(const QPointer<QObject>& which) const
    {
        std::lock_guard lock(delegateMutex_);
        return dynamic_cast<Delegate*>(which.data());
    }
    mutable std::mutex delegateMutex_;
    QPointer<QObject> delegate_;
    QPointer<QObject> bufferDelegate_;
    Owned<LivePublisherPreviewView> preview_; // made on the main thread; ours until a screen shows it
};

} // namespace kit
