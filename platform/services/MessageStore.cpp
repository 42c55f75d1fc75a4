/*
 * Keeps conversations per lower-cased account and per lower-cased peer, in the order they were
 * added. For each account, an index maps the id of every outgoing message to its peer and its
 * position in that peer's list, so a status change can reach the stored copy in place. The query
 * methods answer copies, or nothing when the account, id or position is unknown.
 */
#include "platform/services/MessageStore.h"

namespace kit {

QList<MessagingMessage> MessageStore::conversation(const QString& account, const QString& peer) const
{
    const auto it = accounts_.constFind(account.toLower());
    // An unknown account or peer answers an empty list.
    return it == accounts_.constEnd() ? QList<MessagingMessage>() : it->conversations.value(peer.toLower());
}

void MessageStore::add(const QString& account, const MessagingMessage& message)
{
    Account& a = accounts_[account.toLower()];
    QList<MessagingMessage>& list = a.conversations[message.peer.toLower()];
    if (message.outgoing)
        a.own.insert(message.id, {message.peer.toLower(), list.size()});
    list.append(message);
}

MessagingMessage* MessageStore::find(const QString& account, const QString& id)
{
    const auto a = accounts_.find(account.toLower());
    if (a == accounts_.end())
        return nullptr;
    const auto at = a->own.constFind(id);
    if (at == a->own.constEnd())
        return nullptr;
    const auto list = a->conversations.find(at->first);
    // An index past the end of its list answers nothing rather than reading out of range.
    if (list == a->conversations.end() || at->second >= list->size())
        return nullptr;
    return &(*list)[at->second];
}

std::optional<MessagingMessage> MessageStore::outgoing(const QString& account, const QString& id) const
{
    // Reuses the non-const lookup but answers a copy, so the caller cannot change the store
    // through it.
    if (MessagingMessage* m = const_cast<MessageStore*>(this)->find(account, id))
        return *m;
    return std::nullopt;
}

std::optional<MessagingMessage> MessageStore::setStatus(const QString& account, const QString& id,
                                                        MessagingMessage::Status to,
                                                        QList<MessagingMessage::Status> from)
{
    MessagingMessage* m = find(account, id);
    // A message already at `to` is left alone and answers nothing: setting Sent twice reports only
    // the first change.
    if (!m || m->status == to || (!from.isEmpty() && !from.contains(m->status)))
        return std::nullopt;
    m->status = to;
    return *m;
}

} // namespace kit
