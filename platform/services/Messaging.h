#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kit {

// The instant-messaging client (used for the customer-service chat). It is
// registered once at start with the service's app key, the push-certificate
// name and options ("consoleLog": true switches its console logging on), is
// told when the application enters the background and the foreground, and
// logs a user in with the user's own messaging credentials.
class Messaging {
public:
    struct Error {
        enum Code { NotRegistered, InvalidCredentials, Refused };
        Code code;
        QString description;
    };

    static void registerApp(const QString& appKey, const QString& pushCertificate,
                            const QVariantMap& options = {});
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();

    // Logs in synchronously; answers the error, or nothing on success.
    static std::optional<Error> login(const QString& user, const QString& password);
    static void logout();

    static bool isRegistered();
    static bool isInBackground();
    static bool isLoggedIn();
    static QString loggedInUser();
    static QString appKey();
    static QString pushCertificate();
    static QVariantMap options();

    // Replaces how credentials are checked (tests, or a real service later):
    // answer an error to refuse the login.
    using Authenticator = std::function<std::optional<Error>(const QString& user, const QString& password)>;
    static void setAuthenticator(Authenticator check);

    static void reset();
};

} // namespace kit
