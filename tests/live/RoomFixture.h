#pragma once

#include "live/room/KTRoomConnection.h"
#include "platform/core/time/Clock.h"
#include "platform/core/time/FrameClock.h"
#include "platform/net/WebSocketClient.h"
#include "standin/RoomServer.h"
#include "tests/support/RoomFence.h"
#include "tests/support/TestSupport.h"

#include <QJsonDocument>
#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

// A stand-in for a room screen: records what its connection tells it.
class FakeRoomScreen : public QObject, public KTRoomConnectionDelegate {
public:
    QList<KTRoomMessage> messages;
    QStringList audience;
    QList<KTRoomAlert> alerts;
    int leaves = 0;
    int connects = 0;
    QStringList disconnects;

    void roomConnectionDidReceiveMessage(KTRoomConnection*, const KTRoomMessage& m) override { messages << m; }
    void roomConnectionAudienceDidChange(KTRoomConnection*, const QString& p) override { audience << p; }
    void roomConnectionShouldShowReconnectAlert(KTRoomConnection*, const KTRoomAlert& a) override { alerts << a; }
    void roomConnectionShouldLeave(KTRoomConnection*) override { ++leaves; }
    void roomConnectionDidConnect(KTRoomConnection*) override { ++connects; }
    void roomConnectionDidDisconnect(KTRoomConnection*, const QString& e) override { disconnects << e; }

    QList<KTRoomReaction> reactions() const
    {
        QList<KTRoomReaction> r;
        for (const auto& m : messages)
            r << m.reaction;
        return r;
    }
};

// A stand-in room server with three accounts and one live room "r1".
class RoomFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.setPingInterval(0);
        server.setAccountLookup([](const QString& token) -> std::optional<RoomServer::Account> {
            if (token == "tok-viewer")
                return RoomServer::Account{"u1", "小明", "http://img/u1.png", "3", 2, 100};
            if (token == "tok-guest")
                return RoomServer::Account{"u2", "游客", "", "1", 1, 0};
            if (token == "tok-host")
                return RoomServer::Account{"u9", "主播", "http://img/u9.png", "8", 2, 0};
            return std::nullopt;
        });
        server.setRoom("r1", {"tok-host", true, QJsonValue("w-77")});
        ASSERT_TRUE(server.listen());
    }

    // A connection owned by `screen`, as a room screen owns its connection.
    KTRoomConnection* open(FakeRoomScreen* screen, KTRoomRole role = KTRoomRole::Viewer,
                           const QString& token = "tok-viewer")
    {
        auto* c = new KTRoomConnection(role, token, "r1", server.url(), screen);
        c->setDelegate(screen);
        c->connectToRoom();
        watch(c);
        return c;
    }
    // A connection settle() waits for (those open() makes are watched).
    void watch(KTRoomConnection* c) { watched.append(c); }
    int logins() const { return int(server.framesOfType("login").size()); }
    static bool waitFor(const std::function<bool()>& pred, double seconds = 10.0)
    {
        return testing_support::waitUntil(pred, seconds);
    }
    // Lets the socket traffic under way settle without moving the clock: the
    // watched connections have finished connecting or closing and reported
    // it (a connection made sends its login then), and every open one has
    // answered the server's ping, so what either side sent before has been
    // taken in. Frames tick on their own meanwhile.
    void settle()
    {
        const bool manual = kit::FrameClock::isManual();
        kit::FrameClock::setManual(false);
        const bool still = waitFor([this] {
            for (const auto& c : std::as_const(watched)) {
                const auto state = c ? c->socket()->state() : kit::WebSocketClient::State::Closed;
                if (state == kit::WebSocketClient::State::Connecting || state == kit::WebSocketClient::State::Closing)
                    return false;
            }
            return true;
        });
        EXPECT_TRUE(still && testing_support::mainQueueFence() && testing_support::roomFence(server));
        kit::FrameClock::setManual(manual);
    }
    // The frames the clients sent, less their answers to pings.
    int framesBesidesPings() const
    {
        return int(server.frames().size() - server.framesOfType("ping").size());
    }

    testing_support::VirtualClock clock;
    RoomServer server;
    QList<QPointer<KTRoomConnection>> watched;
};
