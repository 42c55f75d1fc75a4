/*
 * Runs one publishing session: camera and microphone capture, the optional beauty filter, the
 * preview, and a connection that encodes and sends the stream. Capture runs from construction;
 * each camera picture goes through onVideoFrame, which filters it, keeps it as the last output,
 * hands it to the preview sink and pushes it to the current connection. Operations are serialized
 * on opMutex_, while connection_ is swapped under connMutex_ and the preview sink under outMutex_.
 * A generation counter ties connection reports to the start that made them, and state changes,
 * reports and completions reach the main thread through MainQueue.
 */
#include "platform/media/publisher/LivePublisherSession.h"

#include "platform/core/time/MainQueue.h"
#include "platform/media/engine/CaptureAudioSource.h"
#include "platform/media/engine/CaptureVideoSource.h"
#include "platform/media/engine/LivePublisherConnection.h"
#include "platform/media/publisher/LivePublisherEnvironment.h"
#include "platform/media/publisher/LivePublisherPreviewView.h"
#include "platform/media/publisher/LivePublisherSessionDelegate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <algorithm>

namespace kit {

LivePublisherSession::LivePublisherSession(const LivePublisherVideoCaptureConfiguration& videoCapture,
                                           const LivePublisherAudioCaptureConfiguration& audioCapture,
                                           const LivePublisherVideoStreamingConfiguration& videoStreaming,
                                           const LivePublisherAudioStreamingConfiguration& audioStreaming,
                                           const LivePublisherStream& stream, int videoOrientation)
    : videoCapture_(videoCapture)
    , audioCapture_(audioCapture)
    , videoStreaming_(videoStreaming)
    , audioStreaming_(audioStreaming)
    , stream_(stream)
    , videoOrientation_(videoOrientation >= 1 && videoOrientation <= 4 ? videoOrientation : 1)
{
    LivePublisherEnvironment::initialize();
    const QSize encoded = videoStreaming_.encodedSize();
    // onVideoFrame crops to this before filtering; e.g. a 1280×720 encoded size gives about 1.78.
    outputAspect_ = double(encoded.width()) / encoded.height();
    // Reports are delivered on the main thread, wherever the session was made.
    if (auto* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    // startCaptureLocked expects opMutex_ to be held.
    std::lock_guard lock(opMutex_);
    audioSource_ = CaptureAudioSource::createDefault();
    videoSource_ = CaptureVideoSource::createDefault(videoCapture_.captureSize, videoCapture_.videoFrameRate,
                                                     videoCapture_.position);
    startCaptureLocked();
}

LivePublisherSession::~LivePublisherSession()
{
    destroy();
    // preview_ (kit::Owned) deletes the preview unless a screen took it.
}

void LivePublisherSession::startCaptureLocked()
{
    if (!videoSource_)
        return;
    position_ = videoCapture_.position;
    mirrorFront_ = videoCapture_.previewMirrorFrontFacing;
    videoSource_->setPosition(videoCapture_.position);
    // The callback holds this, so the source has to be stopped before the session goes; destroy
    // does that.
    if (!videoSource_->start([this](const QImage& f, double t) { onVideoFrame(f, t); }))
        qWarning().noquote() << "publisher: the camera" << videoSource_->name() << "did not start";
}

void LivePublisherSession::setVideoSource(std::unique_ptr<CaptureVideoSource> source)
{
    std::lock_guard lock(opMutex_);
    // Stopped first so the old source no longer delivers pictures once it is replaced.
    if (videoSource_)
        videoSource_->stop();
    videoSource_ = std::move(source);
    if (!destroyed_)
        startCaptureLocked();
}

void LivePublisherSession::setAudioSource(std::shared_ptr<CaptureAudioSource> source)
{
    std::lock_guard lock(opMutex_);
    audioSource_ = std::move(source); // taken by the next connection
}

void LivePublisherSession::setDelegate(QObject* delegate)
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = delegate;
}

void LivePublisherSession::setSendingBufferDelegate(QObject* delegate)
{
    std::lock_guard lock(delegateMutex_);
    bufferDelegate_ = delegate;
}

// Read by onVideoFrame on each picture, so a change takes effect with the next camera picture.
void LivePublisherSession::setBeautyFilterOn(bool on) { beautyOn_ = on; }
void LivePublisherSession::setBeautify(double v) { beautify_ = std::clamp(v, 0.0, 1.0); }
void LivePublisherSession::setWhiten(double v) { whiten_ = std::clamp(v, 0.0, 1.0); }
void LivePublisherSession::setRedden(double v) { redden_ = std::clamp(v, 0.0, 1.0); }

LivePublisherPreviewView* LivePublisherSession::previewView()
{
    if (!MainQueue::isMainThread()) {
        qWarning() << "publisher: the preview view is made on the main thread only";
        return nullptr;
    }
    std::lock_guard lock(delegateMutex_);
    if (!preview_) {
        preview_.reset(new LivePublisherPreviewView);
        // Taken inside delegateMutex_ so the sink is set and the last picture handed over before
        // the next picture can reach it; a new preview shows something at once.
        std::lock_guard out(outMutex_);
        previewSink_ = preview_->frameSink();
        if (!lastOutput_.isNull())
            previewSink_(lastOutput_, previewMirrored());
    }
    return preview_;
}

bool LivePublisherSession::previewMirrored() const
{
    // Only the front camera is mirrored, and only when the capture configuration asks for it.
    return mirrorFront_ && position_ == CaptureDevicePosition::Front;
}

void LivePublisherSession::onVideoFrame(const QImage& frame, double when)
{
    QImage out = frame;
    if (beautyOn_) {
        // Filter only what is shown and sent: the middle of the picture in
        // the output's aspect (the encoder crops the same way).
        const double aspect = outputAspect_;
        const int w = frame.width(), h = frame.height();
        QRect keep(0, 0, w, h);
        // E.g. a 1280×720 picture with a 1:1 output keeps the middle 720×720, starting at x = 280;
        // the kept side is rounded down to even and is at least 2.
        if (h > 0 && double(w) / h > aspect)
            keep.setWidth(std::max(2, int(h * aspect) & ~1));
        else if (aspect > 0)
            keep.setHeight(std::max(2, int(w / aspect) & ~1));
        keep.moveTo((w - keep.width()) / 2, (h - keep.height()) / 2);
        // Less than a pixel of crop makes no copy.
        if (keep.width() < w - 1 || keep.height() < h - 1)
            out = frame.copy(keep);
        filter_.apply(out, beautify_, whiten_, redden_);
    }
    const bool mirrored = previewMirrored();
    {
        std::lock_guard lock(outMutex_);
        lastOutput_ = out;
        // Called under outMutex_, so destroy cannot clear the sink during the call.
        if (previewSink_)
            previewSink_(out, mirrored);
    }
    std::shared_ptr<LivePublisherConnection> conn;
    {
        std::lock_guard lock(connMutex_);
        // Copied out under the lock and used outside it, so a stop meanwhile cannot free the
        // connection under pushVideoFrame.
        conn = connection_;
    }
    if (conn)
        conn->pushVideoFrame(out, when);
}

QImage LivePublisherSession::lastOutputFrame() const
{
    std::lock_guard lock(outMutex_);
    return lastOutput_;
}

void LivePublisherSession::start(Completion completion)
{
    std::lock_guard lock(opMutex_);
    startLocked(std::move(completion));
}

void LivePublisherSession::startLocked(Completion completion)
{
    // After destroy every start reports failure.
    if (destroyed_)
        return deliver(std::move(completion), false);
    std::shared_ptr<LivePublisherConnection> old;
    {
        std::lock_guard lock(connMutex_);
        if (connection_ && !connection_->isFinished()) {
            // Already connecting or publishing: nothing new to start.
            return deliver(std::move(completion), state_ == LivePublisherStreamState::Connected);
        }
        old = std::move(connection_);
    }
    // Released outside connMutex_, so whatever its destructor does cannot hold up isRunning or
    // onVideoFrame.
    old.reset(); // a finished connection: its thread has ended or is ending

    if (!stream_.isValid()) {
        qWarning() << "publisher: the stream description lacks a usable publish host, hub or title";
        setState(LivePublisherStreamState::Error);
        return deliver(std::move(completion), false);
    }

    // Each start gets a new generation; reports compare it, so a stopped or replaced connection
    // changes nothing.
    const quint64 gen = ++generation_;
    setState(LivePublisherStreamState::Connecting);
    LivePublisherConnection::Settings settings;
    settings.url = stream_.publishUrl();
    settings.redactedUrl = stream_.redactedPublishUrl();
    settings.video = LivePublisherConnection::VideoEncoding::from(videoStreaming_);
    settings.audio = audioStreaming_;
    // Channels are held to mono or stereo.
    settings.audio.channels = std::clamp(audioCapture_.channelsPerFrame, 1, 2);
    settings.connectTimeout = connectTimeout_;
    settings.statusInterval = statusInterval_;
    settings.x264Preset = preset_;

    LivePublisherConnection::Reports reports;
    // The completion runs for a stale connection too, but then reports failure.
    reports.connectFinished = [this, gen, completion](bool ok, const LivePublisherError& error) {
        if (gen == generation_)
            setState(ok ? LivePublisherStreamState::Connected : LivePublisherStreamState::Error);
        deliver(completion, ok && gen == generation_);
    };
    reports.lost = [this, gen](const LivePublisherError& error) {
        if (gen != generation_)
            return;
        setState(LivePublisherStreamState::Disconnected);
        MainQueue::async(this, [this, error] {
            emit disconnectedWithError(error);
            if (auto* d = delegateOf<LivePublisherSessionDelegate>(delegate_))
                d->publisherSessionDidDisconnectWithError(this, error);
        });
    };
    reports.status = [this, gen](const LivePublisherStreamStatus& status) {
        if (gen != generation_)
            return;
        MainQueue::async(this, [this, status] {
            emit streamStatusUpdated(status);
            if (auto* d = delegateOf<LivePublisherSessionDelegate>(delegate_))
                d->publisherSessionStreamStatusDidUpdate(this, status);
        });
    };
    // Buffer reports are passed on whatever the generation.
    reports.bufferChanged = [this](bool full) {
        MainQueue::async(this, [this, full] {
            full ? emit sendingBufferFull() : emit sendingBufferEmpty();
            if (auto* d = delegateOf<LivePublisherSendingBufferDelegate>(bufferDelegate_))
                full ? d->publisherSessionSendingBufferDidFull(this) : d->publisherSessionSendingBufferDidEmpty(this);
        });
    };

    // The connection takes the audio source current now; a later setAudioSource counts from the
    // next start.
    auto conn = LivePublisherConnection::create(settings, std::move(reports), audioSource_);
    if (!conn) {
        // No media engine (its warning says why): nothing can be sent.
        setState(LivePublisherStreamState::Error);
        return deliver(std::move(completion), false);
    }
    {
        std::lock_guard lock(connMutex_);
        // Stored before start(), so camera pictures reach the connection as soon as it runs.
        connection_ = conn;
    }
    conn->start();
}

void LivePublisherSession::stop()
{
    std::lock_guard lock(opMutex_);
    stopLocked();
}

void LivePublisherSession::stopLocked()
{
    std::shared_ptr<LivePublisherConnection> conn;
    {
        std::lock_guard lock(connMutex_);
        // Taken out under the lock and stopped outside it, so onVideoFrame and isRunning never
        // wait for the stop.
        conn = std::move(connection_);
    }
    if (!conn)
        return;
    ++generation_; // reports of the old connection no longer change the state
    // A connection that had already finished leaves the state untouched.
    const bool wasLive = !conn->isFinished();
    if (wasLive)
        setState(LivePublisherStreamState::Disconnecting);
    conn->stop();
    if (wasLive)
        setState(LivePublisherStreamState::Disconnected);
}

void LivePublisherSession::restart(Completion completion)
{
    std::lock_guard lock(opMutex_);
    // One hold of opMutex_ covers both, so no other operation can run between the stop and the new
    // start.
    stopLocked();
    startLocked(std::move(completion));
}

void LivePublisherSession::toggleCamera()
{
    std::lock_guard lock(opMutex_);
    if (destroyed_)
        return;
    // The running source is told the new position instead of being rebuilt.
    videoCapture_.position = videoCapture_.position == CaptureDevicePosition::Front ? CaptureDevicePosition::Back
                                                                                   : CaptureDevicePosition::Front;
    position_ = videoCapture_.position;
    if (videoSource_)
        videoSource_->setPosition(videoCapture_.position);
}

CaptureDevicePosition LivePublisherSession::captureDevicePosition() const
{
    std::lock_guard lock(opMutex_);
    return videoCapture_.position;
}

LivePublisherVideoStreamingConfiguration LivePublisherSession::currentVideoStreamingConfiguration() const
{
    std::lock_guard lock(opMutex_);
    return videoStreaming_;
}

LivePublisherVideoCaptureConfiguration LivePublisherSession::currentVideoCaptureConfiguration() const
{
    std::lock_guard lock(opMutex_);
    return videoCapture_;
}

void LivePublisherSession::reloadVideoConfigurations(const LivePublisherVideoStreamingConfiguration& streaming,
                                                     const LivePublisherVideoCaptureConfiguration& capture)
{
    std::lock_guard lock(opMutex_);
    if (destroyed_)
        return;
    // Only a new capture size or frame rate needs a new camera source; a new position or mirroring
    // goes to the running one.
    const bool captureChanged = capture.captureSize != videoCapture_.captureSize
                                || capture.videoFrameRate != videoCapture_.videoFrameRate;
    videoCapture_ = capture;
    videoStreaming_ = streaming;
    const QSize encoded = streaming.encodedSize();
    outputAspect_ = double(encoded.width()) / encoded.height();
    if (captureChanged && videoSource_) {
        videoSource_->stop();
        videoSource_ = CaptureVideoSource::createDefault(capture.captureSize, capture.videoFrameRate, capture.position);
        startCaptureLocked();
    } else if (videoSource_) {
        position_ = capture.position;
        mirrorFront_ = capture.previewMirrorFrontFacing;
        videoSource_->setPosition(capture.position);
    }
    bool publishing;
    {
        std::lock_guard c(connMutex_);
        publishing = connection_ && !connection_->isFinished();
    }
    // A live connection is restarted so the new encoding takes effect; without a completion its
    // outcome shows only in the state reports.
    if (publishing) {
        stopLocked();
        startLocked({});
    }
}

void LivePublisherSession::destroy()
{
    std::lock_guard lock(opMutex_);
    // Runs once; a destroy() before deletion makes the destructor's call do nothing.
    if (destroyed_.exchange(true))
        return;
    stopLocked();
    if (videoSource_)
        videoSource_->stop();
    if (audioSource_)
        audioSource_->stop();
    std::lock_guard out(outMutex_);
    // From now on camera pictures no longer reach the preview.
    previewSink_ = nullptr;
}

bool LivePublisherSession::isRunning() const
{
    std::lock_guard lock(connMutex_);
    return connection_ && !connection_->isFinished();
}

void LivePublisherSession::setConnectTimeout(double seconds)
{
    std::lock_guard lock(opMutex_);
    // At least 0.1 s; it is copied into the settings of the next connection.
    connectTimeout_ = std::max(0.1, seconds);
}

double LivePublisherSession::connectTimeout() const
{
    std::lock_guard lock(opMutex_);
    return connectTimeout_;
}

void LivePublisherSession::setStatusInterval(double seconds)
{
    std::lock_guard lock(opMutex_);
    // At least 0.2 s, taken by the next connection.
    statusInterval_ = std::max(0.2, seconds);
}

void LivePublisherSession::setState(LivePublisherStreamState state)
{
    // A repeat of the current state is not reported.
    if (state_.exchange(state) == state)
        return;
    // The delegate is looked up when the report runs on the main thread, so a delegate set in
    // between receives it.
    MainQueue::async(this, [this, state] {
        emit streamStateChanged(state);
        if (auto* d = delegateOf<LivePublisherSessionDelegate>(delegate_))
            d->publisherSessionStreamStateDidChange(this, state);
    });
}

void LivePublisherSession::deliver(Completion completion, bool success)
{
    if (!completion)
        return;
    // Even a result known at once reaches the completion later on the main thread, never inside
    // the call that produced it.
    MainQueue::async(this, [completion = std::move(completion), success] { completion(success); });
}

} // namespace kit
