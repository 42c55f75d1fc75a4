#include "tests/support/TestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/MainQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

namespace testing_support {

bool waitUntil(const std::function<bool()>& pred, double seconds)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > seconds * 1000)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool mainQueueFence(double seconds)
{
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

} // namespace testing_support
