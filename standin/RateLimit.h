#pragma once

#include "platform/core/time/Clock.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>
#include <iterator>

namespace standin {

// The client a request counts against in the stand-in's limits: the peer's
// IPv4 address, or the /64 network of an IPv6 one (a single machine is
// usually handed a whole /64).
QString clientOf(const QHostAddress& peer);

// The key of one client's tries at one thing (a username, a number), for
// the limits that hold a client's tries apart from everyone else's.
inline QString clientKey(const QString& client, const QString& what) { return client + u'\n' + what; }

// A table by key whose entries lapse: each entry says when it may be
// forgotten (`expiresAt`, kit clock), lapsed entries are swept out, and the
// table never holds more than `capacity` keys: a new key in a full table
// takes the place of the entry that lapses first. So whatever a client
// sends, the table stays bounded, while the entries that still matter stay.
template <class Value>
class BoundedTable {
public:
    using Expiry = std::function<kit::TimePoint(const Value&)>;

    BoundedTable(int capacity, Expiry expiresAt) : capacity_(capacity), expiresAt_(std::move(expiresAt)) {}

    // The entry of `key`, or null for none (or a lapsed one).
    const Value* find(const QString& key) const
    {
        const auto it = entries_.constFind(key);
        return it == entries_.constEnd() || lapsed(*it) ? nullptr : &*it;
    }
    Value* find(const QString& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    // The entry of `key`, made (empty) when there is none.
    Value& entry(const QString& key)
    {
        const kit::TimePoint now = kit::Clock::now();
        if (now >= nextSweep_)
            sweep(now);
        if (auto it = entries_.find(key); it != entries_.end()) {
            if (lapsed(*it))
                *it = Value{};
            return *it;
        }
        if (entries_.size() >= capacity_) {
            sweep(now);
            if (entries_.size() >= capacity_)
                evictFirstToLapse();
        }
        return entries_[key];
    }
    void remove(const QString& key) { entries_.remove(key); }
    int size() const { return int(entries_.size()); }

private:
    bool lapsed(const Value& v) const { return expiresAt_(v) <= kit::Clock::now(); }
    void sweep(kit::TimePoint now)
    {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = expiresAt_(*it) <= now ? entries_.erase(it) : std::next(it);
        nextSweep_ = now + kSweepEvery;
    }
    void evictFirstToLapse()
    {
        auto first = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (expiresAt_(*it) < expiresAt_(*first))
                first = it;
        if (first != entries_.end())
            entries_.erase(first);
    }

    static constexpr double kSweepEvery = 60;
    int capacity_;
    Expiry expiresAt_;
    kit::TimePoint nextSweep_;
    QHash<QString, Value> entries_;
};

// Events per key (a number, a client) in a sliding window of the kit clock:
// whether a key has had `limit` of them in the last `window` seconds. A key
// keeps only its last `limit` events, and the table is a BoundedTable.
class RecentEvents {
public:
    RecentEvents(double window, int limit, int capacity);

    bool reached(const QString& key) const;
    void note(const QString& key);
    void forget(const QString& key) { table_.remove(key); }
    int size() const { return table_.size(); }

private:
    double window_;
    int limit_;
    BoundedTable<QList<kit::TimePoint>> table_;
};

} // namespace standin
