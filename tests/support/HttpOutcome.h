#pragma once

#include "platform/net/HttpError.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QThread>
#include <functional>
#include <optional>

namespace testing_support {

// What one HTTP call reported: its value or its error, how often it was
// called back and whether every report came on the main thread.
struct HttpOutcome {
    bool done = false;
    int calls = 0;
    bool onMainThread = true;
    std::optional<QJsonValue> value;
    std::optional<kit::HttpError> error;

    std::function<void(const QJsonValue&)> success()
    {
        return [this](const QJsonValue& v) { note(); value = v; };
    }
    std::function<void(const kit::HttpError&)> failure()
    {
        return [this](const kit::HttpError& e) { note(); error = e; };
    }
    void note()
    {
        ++calls;
        done = true;
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
    }
    bool wait(double seconds = 10) { return waitUntil([this] { return done; }, seconds); }
};

} // namespace testing_support
