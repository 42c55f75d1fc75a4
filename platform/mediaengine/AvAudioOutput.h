#pragma once

#include "platform/media/engine/LivePlayerAudioOutput.h"

#include <QObject>
#include <memory>

class QAudioSink;
class QIODevice;

namespace kit {

// The media engine's player sound: a Qt Multimedia sink on the default
// output pulling from the player's buffer.
class AvAudioOutput : public QObject, public LivePlayerAudioOutput {
public:
    // Null when the machine has no audio output.
    static std::unique_ptr<LivePlayerAudioOutput> create();
    ~AvAudioOutput() override;

    std::shared_ptr<Buffer> buffer() const override { return buffer_; }
    void start() override;
    void stop() override;

private:
    AvAudioOutput(std::shared_ptr<Buffer> buffer, QAudioSink* sink);
    std::shared_ptr<Buffer> buffer_;
    QAudioSink* sink_;
    QIODevice* source_;
};

} // namespace kit
