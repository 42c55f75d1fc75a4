/*
 * Test helpers that spin the Qt event loop on real time until a condition holds, fence the main
 * queue, switch the kit clock between virtual and real time, and read or write files. waitUntil is
 * the base that waitWhileProgressing and mainQueueFence build on: it tests the predicate,
 * processes events and sleeps briefly between tests, and tests once more after its deadline.
 */
#include "tests/support/TestSupport.h"

#include "platform/core/time/Clock.h"
#include "platform/core/time/MainQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <memory>

namespace testing_support {

bool isLibraryMapped(const QByteArray& fileName)
{
    // The slash before the name ties the match to the start of a file name in a mapped path; when
    // the maps file cannot be opened the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + fileName);
}

bool waitUntil(const std::function<bool()>& pred, double seconds)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        // The predicate gets one last test after the deadline, so a condition that came true
        // during the final round still counts.
        if (t.elapsed() > seconds * 1000)
            return pred();
        // Each round processes events for at most 10 ms and then sleeps 1 ms, so waiting on
        // another thread does not keep a core busy.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool waitWhileProgressing(const std::function<bool()>& pred, const std::function<qint64()>& progress, double stall)
{
    for (;;) {
        const qint64 last = progress();
        bool done = false;
        // Each round waits up to stall seconds for pred or for progress to differ from the value
        // read at the round's start; done tells which, and a change starts a new round from the
        // new value (a count going from 100 to 200 gets a fresh stall window).
        if (!waitUntil([&] { return (done = pred()) || progress() != last; }, stall))
            return false;
        if (done)
            return true;
    }
}

bool mainQueueFence(double seconds)
{
    // The flag is shared with the posted closure, so a closure that runs after a timed-out wait
    // still writes to live memory.
    auto passed = std::make_shared<bool>(false);
    kit::MainQueue::async([passed] { *passed = true; });
    return waitUntil([passed] { return *passed; }, seconds);
}

VirtualClock::VirtualClock(double start, double date) { kit::Clock::useVirtualTime(start, date); }
VirtualClock::~VirtualClock()
{
    kit::Clock::setTracking(false);
    kit::Clock::useRealTime();
}

QString applicationRoot() { return qEnvironmentVariable("VELTORA_HOME"); }

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList setAsideNames(const QString& path)
{
    // Yields 999 names: the plain .bad one, then .bad-2 through .bad-999 in that order.
    QStringList names{path + QStringLiteral(".bad")};
    for (int n = 2; n < 1000; ++n)
        names << path + QStringLiteral(".bad-%1").arg(n);
    return names;
}

} // namespace testing_support
