#pragma once

#include "platform/media/engine/CaptureAudioSource.h"

#include <QByteArray>
#include <mutex>

class QThread;
class QAudioSource;
class QIODevice;

namespace kit {

// The machine's default audio input through Qt Multimedia. The device runs
// on a thread of its own with an event loop; captured samples wait in a
// bounded buffer until the encoder reads them.
class CaptureMicrophoneSource : public CaptureAudioSource {
public:
    CaptureMicrophoneSource();
    ~CaptureMicrophoneSource() override;

    bool start(int sampleRate, int channels) override;
    void read(qint16* out, int frames) override;
    void stop() override;
    QString name() const override { return QStringLiteral("microphone"); }

    // Whether the machine has an audio input (asked once, on the main thread).
    static bool hasMicrophone();

private:
    void append(const QByteArray& bytes);

    std::mutex mutex_;
    QByteArray buffer_;
    int channels_ = 1;
    int sampleRate_ = 44100;
    QThread* thread_ = nullptr;
    QAudioSource* input_ = nullptr;
    QIODevice* device_ = nullptr;
};

} // namespace kit
