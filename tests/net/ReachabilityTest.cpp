/*
 * Checks that a simulated reachability status is reported only to monitors whose notifier is
 * running and to observers whose context object still exists. Setting the same status again is not
 * reported, and stopping a notifier ends its reports.
 */
#include "platform/net/Reachability.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace kit;

TEST(ReachabilityTest, SimulatedChangesReachStartedMonitorsAndObservers)
{
    testing_support::VirtualClock clock;
    // The status is simulated before the monitors are created, so currentReachabilityStatus reads
    // it at once.
    Reachability::simulateStatus(Reachability::ReachableViaWWAN);
    std::unique_ptr<Reachability> monitor(Reachability::reachabilityForInternetConnection());
    std::unique_ptr<Reachability> idle(Reachability::reachabilityForInternetConnection());
    EXPECT_EQ(monitor->currentReachabilityStatus(), Reachability::ReachableViaWWAN);
    ASSERT_TRUE(monitor->startNotifier());
    QList<Reachability*> spy, idleSpy;
    QObject::connect(monitor.get(), &Reachability::reachabilityChanged, [&](Reachability* m) { spy << m; });
    QObject::connect(idle.get(), &Reachability::reachabilityChanged, [&](Reachability* m) { idleSpy << m; });
    QList<int> observed;
    {
        // The context dies at the end of this block, so the observer records only the two changes
        // made inside it.
        QObject context;
        Reachability::observeChanges(&context, [&](Reachability* m) { observed << m->currentReachabilityStatus(); });
        Reachability::simulateStatus(Reachability::ReachableViaWiFi);
        Reachability::simulateStatus(Reachability::ReachableViaWiFi); // no change, no report
        Reachability::simulateStatus(Reachability::NotReachable);
    }
    Reachability::simulateStatus(Reachability::ReachableViaWiFi); // the observer's context is gone
    // Three reports reach the monitor: WiFi, NotReachable, and WiFi again after the block. The
    // repeated WiFi inside the block does not count.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0), monitor.get());
    EXPECT_EQ(observed, (QList<int> {Reachability::ReachableViaWiFi, Reachability::NotReachable}));
    EXPECT_EQ(idleSpy.count(), 0) << "a monitor reports only once its notifier runs";

    monitor->stopNotifier();
    Reachability::simulateStatus(Reachability::NotReachable);
    EXPECT_EQ(spy.count(), 3);
    // Resets the status set through the static simulateStatus calls.
    Reachability::clearSimulatedStatus();
}
