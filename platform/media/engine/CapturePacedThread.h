#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <thread>

namespace kit {

// A thread that calls tick(n) at a steady rate (n counts from 0) until stopped;
// late ticks are skipped rather than bunched up.
class CapturePacedThread {
public:
    CapturePacedThread() = default;
    ~CapturePacedThread();
    CapturePacedThread(const CapturePacedThread&) = delete;
    CapturePacedThread& operator=(const CapturePacedThread&) = delete;

    void start(double rate, std::function<void(qint64 n, double when)> tick);
    void stop();
    bool isRunning() const { return thread_.joinable(); }

private:
    std::thread thread_;
    std::atomic<bool> stop_ {false};
};

} // namespace kit
