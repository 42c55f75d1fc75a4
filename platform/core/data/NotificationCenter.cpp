/*
 * Keeps observers as shared records in a list guarded by a mutex. observe() appends a record with
 * a rising token and, when it has a context, connects that context's destroyed signal to prune().
 * remove(), removeAll() and prune() clear a record's active flag and disconnect it before erasing
 * it. post() copies the matching records under the lock and calls them after releasing it, so a
 * handler may observe, remove or post again without blocking on the mutex. The copied shared
 * pointers keep each record alive during delivery, and the active flag skips one removed
 * meanwhile.
 */
#include "platform/core/data/NotificationCenter.h"

#include <QMutexLocker>
#include <atomic>

namespace kit {

struct NotificationCenter::Observer {
    Token token = 0;
    QString name;
    Handler handler;
    bool hasContext = false;
    QPointer<QObject> context;
    bool hasSender = false;
    QPointer<QObject> sender;
    QMetaObject::Connection destroyedConnection;
    // post() reads this outside the mutex while the removal paths clear it under the mutex, hence
    // atomic.
    std::atomic<bool> active{true};
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    QMutexLocker lock(&mutex_);
    for (auto& o : observers_) {
        o->active = false;
        QObject::disconnect(o->destroyedConnection);
    }
    observers_.clear();
}

NotificationCenter::Token NotificationCenter::observe(const QString& name, QObject* context,
                                                      Handler handler, QObject* sender)
{
    auto o = std::make_shared<Observer>();
    o->name = name;
    o->handler = std::move(handler);
    o->hasContext = context != nullptr;
    o->context = context;
    o->hasSender = sender != nullptr;
    o->sender = sender;

    QMutexLocker lock(&mutex_);
    // Tokens start at 1 and only grow, so 0 never names an observer.
    o->token = next_++;
    if (context) {
        // Direct: the entry goes the moment its context does, whatever thread
        // destroys it.
        o->destroyedConnection = QObject::connect(context, &QObject::destroyed, [this, context] {
            prune(context);
        });
    }
    observers_.push_back(o);
    return o->token;
}

void NotificationCenter::remove(Token token)
{
    QMutexLocker lock(&mutex_);
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        if ((*it)->token == token) {
            (*it)->active = false;
            QObject::disconnect((*it)->destroyedConnection);
            observers_.erase(it);
            return;
        }
    }
}

void NotificationCenter::removeAll(QObject* context)
{
    // A null context would match observers registered without one, so it removes nothing.
    if (!context)
        return;
    QMutexLocker lock(&mutex_);
    for (auto it = observers_.begin(); it != observers_.end();) {
        if ((*it)->hasContext && (*it)->context == context) {
            (*it)->active = false;
            QObject::disconnect((*it)->destroyedConnection);
            it = observers_.erase(it);
        } else {
            ++it;
        }
    }
}

void NotificationCenter::prune(QObject* context)
{
    // Called while `context` is being destroyed: its QPointers may already
    // read null, so compare by the dead context and drop nulled entries.
    QMutexLocker lock(&mutex_);
    for (auto it = observers_.begin(); it != observers_.end();) {
        const auto& o = *it;
        if (o->hasContext && (o->context.isNull() || o->context.data() == context)) {
            o->active = false;
            QObject::disconnect(o->destroyedConnection);
            it = observers_.erase(it);
        } else {
            ++it;
        }
    }
}

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo)
{
    std::vector<std::shared_ptr<Observer>> targets;
    {
        QMutexLocker lock(&mutex_);
        for (const auto& o : observers_) {
            // An observer registered with an empty name matches every post; one registered for
            // "saved" gets only "saved".
            if (!o->name.isEmpty() && o->name != name)
                continue;
            // A destroyed sender reads null; checking isNull first keeps such an observer from
            // matching posts whose object is null.
            if (o->hasSender && (o->sender.isNull() || o->sender.data() != object))
                continue;
            targets.push_back(o);
        }
    }
    if (targets.empty())
        return;
    // Built once and shared by every handler; the QPointer clears if the posting object is
    // destroyed during delivery.
    const Notification note{name, QPointer<QObject>(object), userInfo};
    for (const auto& o : targets) {
        // Checked again for each handler, because an earlier handler in this loop may have removed
        // this one or destroyed its context.
        if (!o->active)
            continue;
        if (o->hasContext && o->context.isNull())
            continue;
        if (o->handler)
            o->handler(note);
    }
}

int NotificationCenter::observerCount() const
{
    QMutexLocker lock(&mutex_);
    return int(observers_.size());
}

} // namespace kit
