#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kit {

class SerialQueue;

// Work done once per process on a thread of its own (loading a library,
// setting a backend up) that the main thread waits for without blocking:
// whoever needs it asks to be called back on the main thread once it has
// ended, and the interface goes on drawing meanwhile.
//
// Make it once and keep it for the life of the process (its thread may still
// be running the work when the application ends).
class BackgroundSetUp {
public:
    BackgroundSetUp(QString threadName, std::function<void()> work);
    ~BackgroundSetUp();
    BackgroundSetUp(const BackgroundSetUp&) = delete;
    BackgroundSetUp& operator=(const BackgroundSetUp&) = delete;

    // Starts the work on its thread unless it has begun or ended; never
    // waits. Any thread.
    void start();
    // True once the work has ended (or end() was called).
    bool ended() const { return ended_.load(); }
    // Marks the work done, for whoever did it some other way (on its own
    // thread, say), and calls back everyone waiting. Any thread; the work
    // itself ends with it.
    void end();
    // Runs fn on the main thread once the work has ended: at once when it
    // has, else when it ends (started here if need be); never when context
    // has gone by then. Call on the main thread.
    void whenEnded(QObject* context, std::function<void()> fn);
    // Tests: runs on the work's thread before the work.
    void setGate(std::function<void()> gate);

private:
    QString threadName_;
    std::function<void()> work_;
    std::atomic<bool> ended_ {false};
    std::mutex mutex_;
    bool started_ = false;
    std::vector<std::function<void()>> waiters_; // each hops to the main thread
    std::function<void()> gate_;
    std::unique_ptr<SerialQueue> queue_;
};

} // namespace kit
