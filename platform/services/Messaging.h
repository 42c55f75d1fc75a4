#pragma once

#include "platform/services/MessagingClient.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kit {

// The application's instant-messaging client (used for the customer-service
// chat). It is registered once at start with the service's app key, the
// push-certificate name and options ("consoleLog": true switches its console
// logging on; "host", "port" and "domain" name the messaging server; "caFile"
// the certificate its own must come from, "requireTls" false allows a server
// without TLS, with a SCRAM login only), is told
// when the application enters the background and the foreground, and logs a
// user in with the user's own messaging credentials. The one shared
// MessagingClient does the work.
class Messaging {
public:
    using Error = MessagingError;
    using Done = MessagingClient::Done;

    static void registerApp(const QString& appKey, const QString& pushCertificate,
                            const QVariantMap& options = {});
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();

    // Logs in without blocking; `done` gets the outcome (nothing on success)
    // on the main thread unless `context` has gone.
    static void login(const QString& user, const QString& password, Done done = {},
                      QObject* context = nullptr);
    static void logout();

    // The shared client (made on first use).
    static MessagingClient* client();

    static bool isRegistered();
    static bool isInBackground();
    static bool isLoggedIn();
    static QString loggedInUser();
    static QString appKey();
    static QString pushCertificate();
    static QVariantMap options();

    // Forgets the registration and ends the shared client (tests).
    static void reset();
};

} // namespace kit
