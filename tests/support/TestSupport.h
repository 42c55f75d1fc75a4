#pragma once

#include "platform/core/time/Clock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace testing_support {

// Spins the event loop on real time until pred() holds or `seconds` pass.
bool waitUntil(const std::function<bool()>& pred, double seconds = 5.0);

// Spins the event loop on real time until pred() holds, for as long as the
// work moves: fails only when progress() has stood still for `stall` seconds.
// For bulk work whose length depends on the machine and its load, where a
// fixed bound on the whole would be a guess.
bool waitWhileProgressing(const std::function<bool()>& pred, const std::function<qint64()>& progress,
                          double stall = 30.0);

// Whether this process has mapped a library whose file name starts with
// `fileName` (from /proc/self/maps).
bool isLibraryMapped(const QByteArray& fileName);

// A fence on the main thread's queue: posts a mark and waits until it has
// run, so everything queued before it (reports hopping from other threads,
// queued signals) has run too.
bool mainQueueFence(double seconds = 5.0);

// Switches the kit clock to virtual time for the life of the scope.
class VirtualClock {
public:
    explicit VirtualClock(double start = kit::Clock::kVirtualStart, double date = kit::Clock::kVirtualDate);
    ~VirtualClock();
};

// The application root of the test run (VELTORA_HOME), a fresh temporary folder.
QString applicationRoot();

// A file's bytes (empty when it cannot be read); writing a file's bytes.
QByteArray fileBytes(const QString& path);
bool writeFileBytes(const QString& path, const QByteArray& bytes);
// The names a bad stored file is set aside under, in the order they are
// tried ("<path>.bad", "<path>.bad-2", ...).
QStringList setAsideNames(const QString& path);

} // namespace testing_support
