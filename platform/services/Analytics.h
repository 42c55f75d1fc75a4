#pragma once

#include "platform/core/time/Date.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

namespace kit {

// The usage-analytics client. It is started once with the application's key,
// distribution channel, version and the signed-in user id, and then told when
// each page view begins and ends. It keeps the events in memory, in order;
// when an endpoint is configured, send() posts the kept events there as one
// JSON document and drops them once the server has accepted them.
class Analytics {
public:
    struct Config {
        QString appKey;
        QString channel;
    };

    struct Event {
        enum Kind { PageBegin, PageEnd };
        Kind kind;
        QString page;
        Date time; // when it happened, from the calendar clock
    };

    static void setAppVersion(const QString& version);
    static void profileSignIn(const QString& userId);
    static void start(const Config& config);

    static void beginPageView(const QString& page);
    static void endPageView(const QString& page);

    static bool isStarted();
    static Config config();
    static QString appVersion();
    static QString userId();
    static QList<Event> events();
    // The page names of the kept events of one kind, in order.
    static QStringList pages(Event::Kind kind);

    // Where send() posts; empty means the events are only kept.
    static void setEndpoint(const QString& url);
    static QString endpoint();
    // The document send() posts: app key, channel, version, user id, events.
    static QJsonObject payload();
    // Posts the kept events to the endpoint; `done(ok)` runs on the main
    // thread when the server has answered. Without an endpoint or events,
    // done(false) / done(true) runs at once and nothing is sent.
    static void send(std::function<void(bool ok)> done = {});

    // Back to the state before start (tests).
    static void reset();
};

} // namespace kit
