/*
 * Keeps all analytics data in one process-wide record. Version, user id, config and page-view
 * events build up in memory through the static calls. send() turns them into one document through
 * payload() and posts it with HttpClient. When the server accepts them, send() drops only as many
 * events as it posted. reset() puts back the empty record. The version, sign-in and start calls
 * are also written to ServiceCallLog.
 */
#include "platform/services/Analytics.h"

#include "platform/core/time/Date.h"
#include "platform/services/ServiceCallLog.h"

#include "platform/net/HttpClient.h"

#include <QJsonArray>
#include <QUrl>

namespace kit {

namespace {

struct State {
    bool started = false;
    Analytics::Config config;
    QString version;
    QString userId;
    QString endpoint;
    QList<Analytics::Event> events;
};

// Function-local static: built on first use and shared by every static method of Analytics.
State& state()
{
    static State s;
    return s;
}

void add(Analytics::Event::Kind kind, const QString& page)
{
    // The time is taken when the event is recorded. Events are appended whether or not start() was
    // called.
    state().events.append({kind, page, Date::now()});
}

} // namespace

void Analytics::setAppVersion(const QString& version)
{
    state().version = version;
    ServiceCallLog::record("Analytics.setAppVersion " + version);
}

void Analytics::profileSignIn(const QString& userId)
{
    state().userId = userId;
    ServiceCallLog::record("Analytics.profileSignIn " + userId);
}

void Analytics::start(const Config& config)
{
    state().config = config;
    state().started = true;
    ServiceCallLog::record("Analytics.start " + config.channel);
}

void Analytics::beginPageView(const QString& page)
{
    add(Event::PageBegin, page);
}

void Analytics::endPageView(const QString& page)
{
    add(Event::PageEnd, page);
}

bool Analytics::isStarted() { return state().started; }
Analytics::Config Analytics::config() { return state().config; }
QString Analytics::appVersion() { return state().version; }
QString Analytics::userId() { return state().userId; }
QList<Analytics::Event> Analytics::events() { return state().events; }

QStringList Analytics::pages(Event::Kind kind)
{
    QStringList out;
    for (const Event& e : state().events)
        if (e.kind == kind)
            out.append(e.page);
    return out;
}

void Analytics::setEndpoint(const QString& url) { state().endpoint = url; }
QString Analytics::endpoint() { return state().endpoint; }

QJsonObject Analytics::payload()
{
    const State& s = state();
    QJsonArray events;
    for (const Event& e : s.events) {
        events.append(QJsonObject{
            {"kind", e.kind == Event::PageBegin ? "begin" : "end"},
            {"page", e.page},
            {"time", e.time.secondsSinceEpoch()},
        });
    }
    return QJsonObject{
        {"appKey", s.config.appKey},
        {"channel", s.config.channel},
        {"version", s.version},
        {"userId", s.userId},
        {"events", events},
    };
}

void Analytics::send(std::function<void(bool)> done)
{
    State& s = state();
    const QUrl url(s.endpoint);
    // A malformed URL fails in the same way as an empty one, with no request made.
    if (s.endpoint.isEmpty() || !url.isValid()) {
        if (done)
            done(false);
        return;
    }
    if (s.events.isEmpty()) {
        if (done)
            done(true);
        return;
    }
    // Counted before posting, so the callback trims exactly this many from the front. For example,
    // if 3 are posted and 2 more arrive meanwhile, the 2 newer ones remain.
    const qsizetype count = s.events.size();
    // Any answer with a good status takes the events, whatever its body.
    HttpClient client;
    client.setAcceptedContentTypes({});
    client.setTimeout(30);
    // Reaches state() again rather than capturing s. It runs later, from the request's callbacks.
    const auto taken = [count, done](bool ok) {
        if (ok) {
            // Events added while the upload ran stay for the next one.
            QList<Event>& events = state().events;
            // std::min keeps the removal in range if reset() emptied the list during the upload.
            events.remove(0, std::min(count, events.size()));
        }
        if (done)
            done(ok);
    };
    client.POSTJSON(
        url.toString(), payload(), nullptr, [taken](const QJsonValue&) { taken(true); },
        [taken](const HttpError& error) { taken(error.kind == HttpError::Kind::Parse); });
}

void Analytics::reset()
{
    state() = State{};
}

} // namespace kit
