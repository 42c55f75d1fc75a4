/*
 * Derives the key a client's requests count against, and builds RecentEvents on BoundedTable:
 * note() stores a timestamp under a key, and reached() counts those still inside the window.
 */
#include "standin/RateLimit.h"

namespace standin {

QString clientOf(const QHostAddress& peer)
{
    bool isIpv4 = false;
    const quint32 v4 = peer.toIPv4Address(&isIpv4); // IPv4-mapped IPv6 too
    if (isIpv4)
        return QHostAddress(v4).toString();
    if (peer.protocol() != QAbstractSocket::IPv6Protocol)
        return peer.toString();
    Q_IPV6ADDR network = peer.toIPv6Address();
    // Zeroing bytes 8 to 15 keeps the first 64 bits, so every address in one /64 maps to the same
    // key.
    for (int i = 8; i < 16; ++i)
        network[i] = 0;
    return QHostAddress(network).toString() + QStringLiteral("/64");
}

RecentEvents::RecentEvents(double window, int limit, int capacity)
    : window_(window), limit_(limit),
      table_(capacity,
             [window](const QList<kit::TimePoint>& times) {
                 // An entry lapses one window after its newest event, once none of its times can
                 // count any more.
                 return times.isEmpty() ? kit::TimePoint() : times.last() + window;
             })
{
}

bool RecentEvents::reached(const QString& key) const
{
    const QList<kit::TimePoint>* times = table_.find(key);
    if (!times)
        return false;
    const kit::TimePoint since = kit::Clock::now() - window_;
    int recent = 0;
    for (const kit::TimePoint& t : *times)
        if (t > since)
            ++recent;
    return recent >= limit_;
}

void RecentEvents::note(const QString& key)
{
    QList<kit::TimePoint>& times = table_.entry(key);
    times.append(kit::Clock::now());
    // reached() can never need more than limit events, so older ones are dropped to keep each list
    // bounded.
    while (times.size() > limit_)
        times.removeFirst();
}

} // namespace standin
