#pragma once

#include "platform/core/time/Date.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace kit {

// One message of a one-to-one conversation.
struct MessagingMessage {
    enum class Status {
        Received, // from the peer
        Pending,  // written here, not yet taken by the server (queued while offline)
        Sent,     // taken by the server
        Failed,   // could not be sent (no login, refused, or the server bounced it)
    };
    QString id;
    QString peer; // the other side's user name, in lower case
    QString text; // plain text, as written
    Date time; // when it was written (the server's stamp for stored messages)
    bool outgoing = false;
    Status status = Status::Received;
};

// The messaging client's conversations, kept for as long as the process runs,
// per account (the user name the client was asked to log in with, in lower
// case; empty for none) and per peer. An account's conversations stay when
// another account logs in and show again when it comes back, its messages
// that could not be sent among them, with their status.
class MessageStore {
public:
    // The messages of `account` with `peer` (both compare without case), in
    // the order they were added.
    QList<MessagingMessage> conversation(const QString& account, const QString& peer) const;
    // Adds a message to the account's conversation with the message's peer.
    void add(const QString& account, const MessagingMessage& message);
    // The account's own message `id`, or nothing.
    std::optional<MessagingMessage> outgoing(const QString& account, const QString& id) const;
    // Gives the account's own message `id` the status `to`, when it has one
    // of `from` (any status when `from` is empty); answers the message changed,
    // or nothing when it was left alone.
    std::optional<MessagingMessage> setStatus(const QString& account, const QString& id,
                                              MessagingMessage::Status to,
                                              QList<MessagingMessage::Status> from = {});

private:
    struct Account {
        QHash<QString, QList<MessagingMessage>> conversations; // by peer
        QHash<QString, std::pair<QString, qsizetype>> own;      // own message id -> peer, index
    };
    MessagingMessage* find(const QString& account, const QString& id);

    QHash<QString, Account> accounts_;
};

} // namespace kit
