#include "platform/media/player/LivePlayer.h"

#include "platform/core/time/Guard.h"
#include "platform/media/player/LivePlayerView.h"
#include "platform/core/time/MainQueue.h"
#include "platform/media/engine/MediaEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace kit {

namespace {

// At shutdown: stop every play and give the workers a moment to wind down,
// so none of them runs on while the application object goes away.
void stopWorkersAtExit()
{
    LivePlayerSession::cancelAll();
    LivePlayerSession::waitForAll(3.0);
}

void registerOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qRegisterMetaType<kit::LivePlayerStatus>();
    qRegisterMetaType<kit::LivePlayerError>();
    qAddPostRoutine(stopWorkersAtExit);
}

} // namespace

const char* toString(LivePlayerStatus status)
{
    switch (status) {
    case LivePlayerStatus::Unknown: return "unknown";
    case LivePlayerStatus::Preparing: return "preparing";
    case LivePlayerStatus::Caching: return "caching";
    case LivePlayerStatus::Playing: return "playing";
    case LivePlayerStatus::Paused: return "paused";
    case LivePlayerStatus::Stopped: return "stopped";
    case LivePlayerStatus::Error: return "error";
    }
    return "?";
}

const char* toString(LivePlayerError::Code code)
{
    switch (code) {
    case LivePlayerError::Code::None: return "none";
    case LivePlayerError::Code::OpenFailed: return "open failed";
    case LivePlayerError::Code::Timeout: return "timeout";
    case LivePlayerError::Code::EndOfStream: return "end of stream";
    case LivePlayerError::Code::ReadFailed: return "read failed";
    case LivePlayerError::Code::NoDecoder: return "no decoder";
    }
    return "?";
}

LivePlayer::LivePlayer(const QUrl& url, const LivePlayerOptions& options, QObject* parent)
    : QObject(parent), url_(url), options_(options), slot_(std::make_shared<LivePlayerSession::FrameSlot>())
{
    registerOnce();
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, &LivePlayer::onApplicationStateChanged);
}

LivePlayer::~LivePlayer()
{
    endSession();
    // A view nobody took in is ours; one inside a widget tree belongs there.
    if (view_ && !view_->parentWidget())
        delete view_;
}

void LivePlayer::setListener(LivePlayerListener* listener)
{
    listener_ = listener;
    listenerObject_ = dynamic_cast<QObject*>(listener);
    listenerIsObject_ = listenerObject_ != nullptr;
}

LivePlayerListener* LivePlayer::listener() const
{
    // A QObject listener that has gone is never called.
    if (!listenerIsObject_)
        return listener_;
    return listenerObject_ ? listener_ : nullptr;
}

LivePlayerView* LivePlayer::view()
{
    if (!view_) {
        view_ = new LivePlayerView();
        if (!currentFrame_.isNull())
            view_->setFrame(currentFrame_);
        // Pictures are made at the size the view shows them at.
        connect(view_, &LivePlayerView::shownSizeChanged, this, &LivePlayer::updateShownSize);
        connect(view_, &QObject::destroyed, this, [this] {
            shownSize_ = QSize();
            std::lock_guard lock(slot_->mutex);
            slot_->shownSize = QSize();
        });
        updateShownSize();
    }
    return view_;
}

void LivePlayer::updateShownSize()
{
    shownSize_ = view_ ? view_->shownSize() : QSize();
    std::lock_guard lock(slot_->mutex);
    slot_->shownSize = shownSize_;
    slot_->fill = view_ && view_->fills();
    slot_->devicePixelRatio = view_ ? view_->devicePixelRatioF() : 1.0;
}

bool LivePlayer::isPlaying() const
{
    return status_ == LivePlayerStatus::Preparing || status_ == LivePlayerStatus::Caching
        || status_ == LivePlayerStatus::Playing;
}

void LivePlayer::play()
{
    if (isPlaying())
        return;
    endSession();
    lastError_ = {};
    firstFrameSeconds_ = -1;
    sincePlay_.start();
    const quint64 id = ++sessionId_;
    if (!MediaEngine::ready()) {
        // The engine loads on a thread of its own; the play goes on once it
        // is there, and the interface keeps drawing meanwhile.
        waitingForEngine_ = true;
        setStatus(LivePlayerStatus::Preparing);
        MediaEngine::whenReady(this, [this, id] {
            if (id == sessionId_ && waitingForEngine_) {
                waitingForEngine_ = false;
                startSession(id);
            }
        });
        return;
    }
    startSession(id);
}

void LivePlayer::startSession(quint64 id)
{
    if (!audioChecked_ && options_.playAudio) {
        audioChecked_ = true;
        audio_ = LivePlayerAudioOutput::create();
    }
    // Worker threads hop here; a report of an ended play or a gone player
    // is dropped on arrival.
    LivePlayerSession::Callbacks callbacks;
    callbacks.opened = guardOnMain(this, [this, id] { onOpened(id); });
    callbacks.frame = guardOnMain(this, [this, id] { onFrame(id); });
    callbacks.stalled = guardOnMain(this, [this, id] { onStalled(id); });
    callbacks.failed = guardOnMain(this, [this, id](LivePlayerError e) { onFailed(id, e); });
    session_ = LivePlayerSession::create(url_.toString(QUrl::FullyEncoded), options_, slot_,
                                         audio_ ? audio_->buffer() : nullptr, std::move(callbacks));
    setStatus(LivePlayerStatus::Preparing);
    if (!session_) {
        // No media engine (its warning says why): the play cannot open.
        fail({LivePlayerError::Code::OpenFailed, QStringLiteral("the media engine is not available")});
        return;
    }
    session_->start();
    // Opening the sound device can take a while; it does so while the
    // session connects.
    if (audio_)
        audio_->start();
}

void LivePlayer::pause()
{
    if (!isPlaying())
        return;
    endSession();
    setStatus(LivePlayerStatus::Paused);
}

void LivePlayer::stop()
{
    pausedInBackground_ = false;
    const bool wasActive = session_ != nullptr || waitingForEngine_ || status_ == LivePlayerStatus::Paused;
    endSession();
    if (wasActive)
        setStatus(LivePlayerStatus::Stopped);
}

void LivePlayer::endSession()
{
    if (session_) {
        session_->cancel();
        session_.reset();
    }
    ++sessionId_;
    waitingForEngine_ = false;
    slot_->pending = false;
    if (audio_)
        audio_->stop();
}

void LivePlayer::setStatus(LivePlayerStatus status)
{
    if (status_ == status)
        return;
    status_ = status;
    // Reports are queued, so a listener never runs inside play(), pause()
    // or stop() and may call them freely.
    MainQueue::async(this, [this, status] {
        QPointer<LivePlayer> self(this);  // a receiver may delete the player
        emit statusChanged(status);
        if (!self)
            return;
        if (auto* l = listener())
            l->livePlayerStatusChanged(this, status);
    });
}

void LivePlayer::onOpened(quint64 session)
{
    if (session != sessionId_ || !session_)
        return;
    if (status_ == LivePlayerStatus::Preparing)
        setStatus(LivePlayerStatus::Caching);
}

void LivePlayer::onFrame(quint64 session)
{
    if (session != sessionId_ || !session_)
        return;
    // The view may have changed size without telling (a hidden widget gets
    // its resize event only when shown): the next picture follows it.
    if (view_ && view_->shownSize() != shownSize_)
        updateShownSize();
    {
        std::lock_guard lock(slot_->mutex);
        currentFrame_ = slot_->image;
        slot_->pending = false;
        if (view_)
            view_->setFrame(currentFrame_, slot_->displayAspect);
    }
    ++framesShown_;
    if (firstFrameSeconds_ < 0)
        firstFrameSeconds_ = sincePlay_.nsecsElapsed() / 1e9;
    if (status_ != LivePlayerStatus::Playing)
        setStatus(LivePlayerStatus::Playing);
    emit frameShown();  // last: a receiver may delete the player
}

void LivePlayer::onStalled(quint64 session)
{
    if (session != sessionId_ || !session_)
        return;
    if (status_ == LivePlayerStatus::Playing)
        setStatus(LivePlayerStatus::Caching);
}

void LivePlayer::onFailed(quint64 session, const LivePlayerError& error)
{
    if (session != sessionId_ || !session_)
        return;
    fail(error);
}

void LivePlayer::fail(const LivePlayerError& error)
{
    endSession();
    lastError_ = error;
    setStatus(LivePlayerStatus::Error);
    MainQueue::async(this, [this, error] {
        QPointer<LivePlayer> self(this);
        emit stoppedWithError(error);
        if (!self)
            return;
        if (auto* l = listener())
            l->livePlayerStoppedWithError(this, error);
    });
}

void LivePlayer::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (options_.playInBackground)
        return;
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
        if (isPlaying()) {
            pause();
            pausedInBackground_ = true;
        }
    } else if (state == Qt::ApplicationActive && pausedInBackground_) {
        pausedInBackground_ = false;
        if (status_ == LivePlayerStatus::Paused)
            play();
    }
}

bool LivePlayer::waitForWorkers(double seconds) { return LivePlayerSession::waitForAll(seconds); }

} // namespace kit
