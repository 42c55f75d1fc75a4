/*
 * Process-wide front for messaging. A function-local State holds the registration, the background
 * flag and the options, and a guarded pointer holds the one MessagingClient, which client() makes
 * on first use and configures from those options. registerApp and the background and foreground
 * calls update the state and pass it on to a client that already exists, so a client made later
 * still starts from the latest settings. login answers NotRegistered before registration and
 * otherwise hands over to the client.
 */
#include "platform/services/Messaging.h"

#include "platform/core/time/MainQueue.h"
#include "platform/services/ServiceCallLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <mutex>

namespace kit {

namespace {

struct State {
    bool registered = false;
    bool background = false;
    QString appKey;
    QString certificate;
    QVariantMap options;
};

State& state()
{
    static State s;
    return s;
}

QPointer<MessagingClient>& shared()
{
    // The QPointer becomes null when the client is deleted, so the next client() call makes a new
    // one.
    static QPointer<MessagingClient> c;
    return c;
}

// The client holds its connection's socket and the notifier registered with
// the main thread's event loop, so it goes while the application object
// stands: in a post routine at the start of that object's destruction, not
// among its children.
void endClient() { delete shared().data(); }

bool consoleLog() { return state().options.value("consoleLog").toBool(); }

void configure(MessagingClient* c)
{
    const QVariantMap& o = state().options;
    c->setConsoleLog(consoleLog());
    // The server is set only when one of these keys is given; otherwise the client keeps its own
    // defaults. A key left out of a partial set becomes empty or 0, which the client's login
    // refuses.
    if (o.contains("host") || o.contains("port") || o.contains("domain"))
        c->setServer(o.value("host").toString(), o.value("port").toInt(), o.value("domain").toString());
    // TLS stays required unless "requireTls" is given as false.
    c->setSecurity(o.value("requireTls", true).toBool(), o.value("caFile").toString());
}

} // namespace

MessagingClient* Messaging::client()
{
    QPointer<MessagingClient>& c = shared();
    if (!c) {
        static std::once_flag atExit;
        // The post routine is registered once per process, even when reset() deletes the client
        // and a later call makes another.
        std::call_once(atExit, [] { qAddPostRoutine(endClient); });
        c = new MessagingClient;
        configure(c);
        // A client made while the application is in the background starts inactive and does not
        // connect.
        c->setActive(!state().background);
    }
    return c;
}

void Messaging::registerApp(const QString& appKey, const QString& pushCertificate,
                            const QVariantMap& options)
{
    State& s = state();
    s.registered = true;
    s.appKey = appKey;
    s.certificate = pushCertificate;
    s.options = options;
    ServiceCallLog::record("Messaging.registerApp " + pushCertificate);
    // A client that already exists takes the new options at once.
    if (shared())
        configure(shared());
    if (consoleLog())
        qDebug().noquote() << "messaging: registered, certificate" << pushCertificate;
}

void Messaging::applicationDidEnterBackground()
{
    state().background = true;
    ServiceCallLog::record("Messaging.applicationDidEnterBackground");
    if (shared())
        shared()->setActive(false);
}

void Messaging::applicationWillEnterForeground()
{
    state().background = false;
    ServiceCallLog::record("Messaging.applicationWillEnterForeground");
    if (shared())
        shared()->setActive(true);
}

void Messaging::login(const QString& user, const QString& password, Done done, QObject* context)
{
    ServiceCallLog::record("Messaging.login " + user);
    if (!state().registered) {
        if (consoleLog())
            qDebug().noquote() << "messaging: login before registration";
        if (done) {
            // Dropped with the context if that goes first.
            QObject* target = context ? context : static_cast<QObject*>(client());
            // The error is queued rather than given at once, so `done` never runs inside this
            // call, just as with a real login.
            MainQueue::async(target, [done] {
                done(Error{Error::NotRegistered, "the messaging client is not registered"});
            });
        }
        return;
    }
    client()->login(user, password, std::move(done), context);
}

void Messaging::logout()
{
    ServiceCallLog::record("Messaging.logout");
    if (shared())
        shared()->logout();
}

bool Messaging::isRegistered() { return state().registered; }
bool Messaging::isInBackground() { return state().background; }
bool Messaging::isLoggedIn() { return shared() && shared()->isLoggedIn(); }
QString Messaging::loggedInUser() { return shared() ? shared()->user() : QString(); }
QString Messaging::appKey() { return state().appKey; }
QString Messaging::pushCertificate() { return state().certificate; }
QVariantMap Messaging::options() { return state().options; }

void Messaging::reset()
{
    delete shared().data();
    shared() = nullptr;
    // Clears the registration, the background flag and the options together.
    state() = State{};
}

} // namespace kit
