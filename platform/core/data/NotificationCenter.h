#pragma once

#include "platform/core/data/Notification.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

// Broadcasts named notifications within the process.
//
// An observer is a callback bound to a context object: it is removed when the
// context is destroyed, or explicitly by the token that observe() answers.
// post() delivers synchronously on the posting thread, to the observers
// registered when the post began, in the order they were added. An observer
// removed during a delivery (by itself or another observer) is not called
// afterwards.
class NotificationCenter {
public:
    using Token = quint64;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Observes `name` (every name when empty). With a sender, only posts of
    // that object are delivered; once the sender is gone nothing more is.
    // Without a context the observer stays until removed by its token.
    Token observe(const QString& name, QObject* context, Handler handler, QObject* sender = nullptr);
    void remove(Token token);
    // Removes every observer bound to `context`.
    void removeAll(QObject* context);

    void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

    int observerCount() const;

private:
    struct Observer;
    void prune(QObject* context);

    mutable QMutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
    Token next_ = 1;
};

} // namespace kit
