/*
 * Keeps the application's audio session state as plain fields on one shared object and re-emits
 * posted interruptions as a signal whose map holds the type, as a number, under
 * InterruptionTypeKey.
 */
#include "platform/media/engine/AudioSession.h"

#include <QCoreApplication>

namespace kit {

const char* const AudioSession::InterruptionTypeKey = "InterruptionType";

AudioSession* AudioSession::sharedInstance()
{
    static AudioSession* instance = [] {
        // Created at first use and parented to the application object present then.
        auto* s = new AudioSession(QCoreApplication::instance());
        return s;
    }();
    return instance;
}

bool AudioSession::setActive(bool active, QString* error)
{
    if (error)
        error->clear();
    // Only activations are counted; deactivating just clears the flag.
    if (active)
        ++activations_;
    active_ = active;
    return true;
}

void AudioSession::postInterruption(InterruptionType type)
{
    postInterruption(QVariantMap {{QString::fromLatin1(InterruptionTypeKey), int(type)}});
}

void AudioSession::postInterruption(const QVariantMap& userInfo)
{
    emit interruption(userInfo);
}

} // namespace kit
