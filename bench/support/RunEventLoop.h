#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace bench {

// Runs the event loop for `ms`, or until `until` holds (asked every 20 ms).
// The loop sleeps between events as the application's own does, so the main
// thread's CPU and stalls are what the application costs, not a busy wait's.
inline void runEventLoop(double ms, const std::function<bool()>& until = {})
{
    if (until && until())
        return;
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(int(ms));
    QTimer check;
    if (until) {
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (until())
                loop.quit();
        });
        check.start(20);
    }
    loop.exec();
}

} // namespace bench
