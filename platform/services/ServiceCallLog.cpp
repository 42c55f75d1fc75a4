/*
 * Keeps one process-wide list of entries behind one mutex. Every call takes the lock, so records
 * from several threads keep one order, and readers get their own copy.
 */
#include "platform/services/ServiceCallLog.h"

#include <QMutex>

namespace kit {

namespace {
QMutex& lock()
{
    static QMutex m;
    return m;
}
QStringList& log()
{
    static QStringList l;
    return l;
}
} // namespace

void ServiceCallLog::record(const QString& entry)
{
    QMutexLocker g(&lock());
    log().append(entry);
}

QStringList ServiceCallLog::entries()
{
    QMutexLocker g(&lock());
    return log();
}

QStringList ServiceCallLog::entries(const QString& prefix)
{
    QMutexLocker g(&lock());
    QStringList out;
    for (const QString& e : log())
        if (e.startsWith(prefix))
            out.append(e);
    return out;
}

int ServiceCallLog::indexOf(const QString& prefix)
{
    QMutexLocker g(&lock());
    const QStringList& l = log();
    // The scan starts at the front, so the earliest match wins: in ["A.x","B.y","A.z"], the prefix
    // "A." gives 0.
    for (int i = 0; i < l.size(); ++i)
        if (l[i].startsWith(prefix))
            return i;
    return -1;
}

void ServiceCallLog::clear()
{
    QMutexLocker g(&lock());
    log().clear();
}

} // namespace kit
