#include "platform/services/Messaging.h"

#include "platform/services/ServiceCallLog.h"

#include <QDebug>

namespace kit {

namespace {

struct State {
    bool registered = false;
    bool background = false;
    QString appKey;
    QString certificate;
    QVariantMap options;
    QString user;
    Messaging::Authenticator check;
};

State& state()
{
    static State s;
    return s;
}

bool consoleLog() { return state().options.value("consoleLog").toBool(); }

} // namespace

void Messaging::registerApp(const QString& appKey, const QString& pushCertificate,
                            const QVariantMap& options)
{
    State& s = state();
    s.registered = true;
    s.appKey = appKey;
    s.certificate = pushCertificate;
    s.options = options;
    ServiceCallLog::record("Messaging.registerApp " + pushCertificate);
    if (consoleLog())
        qDebug().noquote() << "messaging: registered, certificate" << pushCertificate;
}

void Messaging::applicationDidEnterBackground()
{
    state().background = true;
    ServiceCallLog::record("Messaging.applicationDidEnterBackground");
}

void Messaging::applicationWillEnterForeground()
{
    state().background = false;
    ServiceCallLog::record("Messaging.applicationWillEnterForeground");
}

std::optional<Messaging::Error> Messaging::login(const QString& user, const QString& password)
{
    State& s = state();
    ServiceCallLog::record("Messaging.login " + user);
    std::optional<Error> error;
    if (!s.registered)
        error = Error{Error::NotRegistered, "the messaging client is not registered"};
    else if (user.isEmpty() || password.isEmpty())
        error = Error{Error::InvalidCredentials, "user name or password missing"};
    else if (s.check)
        error = s.check(user, password);
    if (error) {
        if (consoleLog())
            qDebug().noquote() << "messaging: login failed:" << error->description;
        return error;
    }
    s.user = user;
    if (consoleLog())
        qDebug().noquote() << "messaging: logged in as" << user;
    return std::nullopt;
}

void Messaging::logout()
{
    state().user.clear();
    ServiceCallLog::record("Messaging.logout");
}

bool Messaging::isRegistered() { return state().registered; }
bool Messaging::isInBackground() { return state().background; }
bool Messaging::isLoggedIn() { return !state().user.isEmpty(); }
QString Messaging::loggedInUser() { return state().user; }
QString Messaging::appKey() { return state().appKey; }
QString Messaging::pushCertificate() { return state().certificate; }
QVariantMap Messaging::options() { return state().options; }

void Messaging::setAuthenticator(Authenticator check) { state().check = std::move(check); }

void Messaging::reset() { state() = State{}; }

} // namespace kit
