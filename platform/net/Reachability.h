#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace kit {

class Timer;

// Watches whether the internet can be reached and over what. A desktop has
// no cellular link: any running non-loopback interface with an address
// counts as Wi-Fi. Tests drive it with simulateStatus(). Main thread.
class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status {
        NotReachable = 0,
        ReachableViaWiFi = 1,
        ReachableViaWWAN = 2,
    };

    static Reachability* reachabilityForInternetConnection(QObject* parent = nullptr);
    ~Reachability() override;

    // Starts posting changes (polling the interfaces every two seconds on the kit clock).
    bool startNotifier();
    void stopNotifier();
    Status currentReachabilityStatus() const;

    // Every change of any started monitor, for observers that do not hold
    // one; dropped with the context.
    static void observeChanges(QObject* context, std::function<void(Reachability* monitor)> handler);

    // Tests: every monitor reports this status from now on (and started
    // ones post a change); clearSimulatedStatus returns to the real one.
    static void simulateStatus(Status status);
    static void clearSimulatedStatus();

signals:
    void reachabilityChanged(kit::Reachability* monitor);

private:
    explicit Reachability(QObject* parent);
    void check();
    static Status measure();

    Status last_ = NotReachable;
    QPointer<Timer> timer_;
    bool started_ = false;
};

} // namespace kit
