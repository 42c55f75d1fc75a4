#pragma once

#include "platform/services/MessagingClient.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QProcess;

namespace standin {

class SampleData;

// The local messaging server (prosody, started by scripts/xmpp) as the
// stand-in sees it: where its clients connect, its domain, and its config,
// with which accounts are made through prosodyctl.
struct MessagingServer {
    QString host;
    int port = 0;
    QString domain;
    QString config;
    QString caFile; // the server's certificate, which clients trust

    // From VELTORA_MESSAGING_HOST, _PORT, _DOMAIN, _CAFILE and VELTORA_XMPP_CONFIG
    // (scripts/xmpp writes them to its env file); nothing when one is missing.
    static std::optional<MessagingServer> fromEnvironment();

    // Makes each account (or sets its password when it exists), the
    // passwords given on prosodyctl's input, never on its command line.
    // Waits for prosodyctl, at most `seconds`; false if any account failed.
    bool addAccounts(const QList<QPair<QString, QString>>& accounts, double seconds = 30) const;
};

// The service's customer-service desk: the messaging account "veltoraSever",
// kept logged in, that answers every conversation: a greeting to a user's
// first message, then a short acknowledgement of each message.
//
// It also makes the messaging accounts: those of the sample data when it
// starts, then each account's login as the sample data makes it (a
// registration, a social login, a guest), one prosodyctl run at a time, in
// the background.
class ServiceDesk : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kAccount = "veltoraSever";
    static QString greeting();
    static QString acknowledgement();

    ServiceDesk(SampleData& data, const MessagingServer& server, QObject* parent = nullptr);
    ~ServiceDesk() override;

    // Makes the messaging accounts of the sample data's users and the desk's
    // own on the server, then logs the desk in (the login completes on the
    // event loop). False if the accounts could not be made.
    bool start();

    kit::MessagingClient* client() { return client_; }
    // The texts each user has written to the desk, in order.
    QStringList received(const QString& user) const { return received_.value(user.toLower()); }
    // Writes to a user as the desk (stored by the server if the user is away).
    void sendTo(const QString& user, const QString& text);
    // Messaging accounts still to be made on the server (the one being made
    // included).
    int accountsToMake() const { return int(toMake_.size()); }

signals:
    void messageReceived(const QString& user, const QString& text);
    // A messaging account made after the start; `made` false when the server
    // would not take it.
    void accountMade(const QString& user, bool made);

private:
    void answer(const kit::MessagingMessage& message);
    void makeNextAccount(bool asNew = true);

    SampleData& data_;
    MessagingServer server_;
    QString password_;
    kit::MessagingClient* client_;
    QHash<QString, QStringList> received_;
    QList<QPair<QString, QString>> toMake_; // the first is being made
    QProcess* making_ = nullptr;
};

} // namespace standin
