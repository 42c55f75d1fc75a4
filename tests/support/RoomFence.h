#pragma once

#include "standin/RoomServer.h"
#include "tests/support/Fences.h"
#include "tests/support/TestSupport.h"

#include <QSet>

namespace testing_support {

// A fence for a room: the server pings every open connection and waits for
// each client's answer (or for the connection to close). Once the answers
// are in, every frame a client sent before has reached the server, and every
// frame the server sent before has been handled by its client. HTTP replies
// under way and reports queued for the main thread are waited for as well.
inline bool roomFence(RoomServer& server, double seconds = 10.0)
{
    const int seen = server.framesOfType("ping").size();
    QSet<int> waiting;
    for (const auto& c : server.connections())
        if (c.open)
            waiting.insert(c.id);
    server.sendJson(-1, QJsonObject{{"type", "ping"}});
    const bool answered = waitUntil(
        [&] {
            const auto pings = server.framesOfType("ping");
            for (int i = seen; i < pings.size(); ++i)
                waiting.remove(pings[i].connection);
            QSet<int> open;
            for (const auto& c : server.connections())
                if (c.open)
                    open.insert(c.id);
            waiting.intersect(open);
            return waiting.isEmpty();
        },
        seconds);
    return answered && httpSettled(seconds) && mainQueueFence(seconds);
}

} // namespace testing_support
