/*
 * Captures 16-bit samples from the default audio input on a QThread of its own and hands them to
 * readers through a byte buffer. start() creates the thread and builds the QAudioSource on it. It
 * connects readyRead to append(), which adds bytes under mutex_ and trims the buffer to one
 * second. read() copies out what is buffered and pads the rest with silence. stop() deletes the
 * audio source on its own thread before it ends that thread, and start() and the destructor both
 * call it first.
 */
#include "platform/mediaengine/CaptureMicrophoneSource.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <cstring>

namespace kit {

CaptureMicrophoneSource::CaptureMicrophoneSource() = default;

CaptureMicrophoneSource::~CaptureMicrophoneSource() { stop(); }

bool CaptureMicrophoneSource::hasMicrophone()
{
    // The device list is asked on the main thread only (the publisher's
    // environment does so at start); other threads get that answer, or no
    // microphone when nobody asked yet.
    static std::atomic<int> known {-1};
    auto* app = QCoreApplication::instance();
    if (known < 0 && app && QThread::currentThread() == app->thread())
        known = QMediaDevices::defaultAudioInput().isNull() ? 0 : 1;
    return known == 1;
}

bool CaptureMicrophoneSource::start(int sampleRate, int channels)
{
    // A repeated start() first tears down the previous thread and device.
    stop();
    sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
    channels_ = channels > 0 ? channels : 1;
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("microphone"));
    thread_->start();
    bool ok = false;
    QObject anchor;
    // The plain QObject is moved to the new thread so that invokeMethod runs the lambda there. The
    // blocking connection makes this thread wait, which keeps ok and the other captured locals
    // valid for the lambda.
    anchor.moveToThread(thread_);
    QMetaObject::invokeMethod(&anchor, [&] {
        QAudioFormat format;
        format.setSampleRate(sampleRate_);
        format.setChannelCount(channels_);
        format.setSampleFormat(QAudioFormat::Int16);
        // The source is created on the capture thread, so it and its device belong to that
        // thread's event loop.
        input_ = new QAudioSource(QMediaDevices::defaultAudioInput(), format);
        device_ = input_->start();
        ok = device_ != nullptr;
        if (device_)
            QObject::connect(device_, &QIODevice::readyRead, device_, [this] { append(device_->readAll()); });
        // The anchor loses its thread affinity before the lambda returns, so it can be destroyed
        // here when start() returns.
        anchor.moveToThread(nullptr);
    }, Qt::BlockingQueuedConnection);
    if (!ok)
        stop();
    return ok;
}

void CaptureMicrophoneSource::append(const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    buffer_.append(bytes);
    // Keep at most one second; a reader that fell behind skips ahead.
    const qsizetype limit = qsizetype(sampleRate_) * channels_ * 2;
    if (buffer_.size() > limit)
        buffer_.remove(0, buffer_.size() - limit);
}

void CaptureMicrophoneSource::read(qint16* out, int frames)
{
    // frames counts sample frames: with two channels, 480 frames want 1920 bytes, and out must
    // hold that many.
    const qsizetype want = qsizetype(frames) * channels_ * 2;
    std::lock_guard lock(mutex_);
    const qsizetype have = std::min(want, buffer_.size());
    std::memcpy(out, buffer_.constData(), size_t(have));
    // When fewer bytes are buffered, the rest of out is zeroed, which is silence.
    std::memset(reinterpret_cast<char*>(out) + have, 0, size_t(want - have));
    buffer_.remove(0, have);
}

void CaptureMicrophoneSource::stop()
{
    if (!thread_)
        return;
    if (input_) {
        QAudioSource* input = input_;
        // The source is stopped and deleted on the capture thread that created it, and this call
        // waits for that to finish before the thread is quit.
        QMetaObject::invokeMethod(input, [input] {
            input->stop();
            delete input;
        }, Qt::BlockingQueuedConnection);
        input_ = nullptr;
        device_ = nullptr;
    }
    thread_->quit();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

} // namespace kit
