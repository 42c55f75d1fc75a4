#pragma once

#include <QObject>
#include <QVariantMap>

namespace kit {

// The application's audio session: its category, whether it is active, and
// the interruption notification (a call or another application taking the
// audio). A desktop has no one interrupting, so interruptions come only from
// postInterruption (the platform glue and tests). Main thread.
class AudioSession : public QObject {
    Q_OBJECT
public:
    enum class Category {
        Ambient,
        Playback,
        PlayAndRecord,
    };
    enum class InterruptionType {
        Ended = 0,
        Began = 1,
    };
    // The user-info key holding the InterruptionType as a number.
    static const char* const InterruptionTypeKey;

    static AudioSession* sharedInstance();

    void setCategory(Category category) { category_ = category; }
    Category category() const { return category_; }
    // Activating always succeeds here; error stays empty.
    bool setActive(bool active, QString* error = nullptr);
    bool isActive() const { return active_; }
    int activationCount() const { return activations_; }

    void postInterruption(InterruptionType type);
    void postInterruption(const QVariantMap& userInfo);

signals:
    void interruption(const QVariantMap& userInfo);

private:
    using QObject::QObject;
    Category category_ = Category::Ambient;
    bool active_ = false;
    int activations_ = 0;
};

} // namespace kit
