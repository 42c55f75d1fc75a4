#include "tests/support/TestSupport.h"

#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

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

VirtualClock::VirtualClock(double start) { kit::Clock::useVirtualTime(start); }
VirtualClock::~VirtualClock()
{
    kit::Clock::setTracking(false);
    kit::Clock::useRealTime();
}

QString applicationRoot() { return qEnvironmentVariable("VELTORA_HOME"); }

} // namespace testing_support
