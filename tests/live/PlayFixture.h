#pragma once

#include "common/net/AppConfig.h"
#include "common/account/KTAccountTool.h"
#include "live/room/KTPlayController.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/IdleTimer.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "standin/ApiServer.h"
#include "standin/RoomServer.h"
#include "tests/support/RoomFence.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include "ResourcesDir.h"

// A viewer's room against the stand-in room server (one live room "r1") and
// an API server answering the follow request, on the virtual clock, in a
// window of its own.
class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)});
        server.setPingInterval(0);
        server.setAccountLookup([](const QString& token) -> std::optional<RoomServer::Account> {
            if (token == "tok-viewer")
                return RoomServer::Account{"u1", "小明", "", "3", 2, 100};
            if (token == "tok-host")
                return RoomServer::Account{"u9", "主播", "", "8", 2, 0};
            return std::nullopt;
        });
        server.setRoom("r1", {"tok-host", true, QJsonValue("w-77")});
        ASSERT_TRUE(server.listen());

        // An RTMP address that takes the connection and never answers: the
        // player waits there (its packet timeout is far beyond a test).
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        QObject::connect(&silent, &QTcpServer::newConnection, &silent, [this] {
            while (QTcpSocket* s = silent.nextPendingConnection())
                s->setParent(&silent);
        });
        ASSERT_TRUE(api.listen());
        api.route("Api/Focus/addUserRooms", [this](const standin::HttpRequest&) {
            return standin::HttpReply::envelope(followCode);
        });
        // The gift panel asks for the balance of a full user: the diamonds the
        // room server holds for the sample viewer.
        api.route("Api/User/getbalance", [this](const standin::HttpRequest&) {
            return standin::HttpReply::envelope(
                balanceCode, QJsonObject{{"veltoramoney", QString::number(server.balanceOf("tok-viewer"))},
                                         {"balance", "12"}});
        });
        qputenv("VELTORA_API_BASEURL", api.baseUrl().toUtf8());
        AppConfig::reload();

        KTAccount account = KTAccount::accountWithDict(QJsonObject{{"expires", 7200}});
        account.token = "tok-viewer";
        account.type = "2";
        KTAccountTool::saveAccount(account);
        kit::IdleTimer::setDisabled(false);

        window = std::make_unique<kit::Window>();
        root = new kit::ViewController;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // Leave the room and let every animation of this test end on this
        // test's clock: the next test starts its clock afresh, and a frame
        // timer due later than that would hold its animations back.
        if (screen && !screen->hasLeft())
            screen->buttonPressed();
        for (int i = 0; i < 40 && kit::Animation::runningCount() > 0; ++i)
            kit::Clock::advance(0.5);
        kit::TextField::endEditing(window.get());
        kit::Clock::advance(1.0);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KTAccountTool::removeAccount();
        qunsetenv("VELTORA_API_BASEURL");
        AppConfig::reload();
        kit::IdleTimer::setDisabled(false);
        kit::Image::setSearchPaths({});
    }

    // Opens the room as the home list does: five values, then presented.
    QUrl silentUrl() const { return QUrl(QString("rtmp://127.0.0.1:%1/live/none").arg(silent.serverPort())); }
    // An address that refuses: every play fails at once.
    static QUrl refusedUrl() { return QUrl("rtmp://127.0.0.1:1/live/none"); }

    KTPlayController* open(const QString& focus = "0", QUrl url = {})
    {
        if (url.isEmpty())
            url = silentUrl();
        auto* s = new KTPlayController;
        s->setUrl(url);
        s->setRoomid("r1");
        s->setFocus(focus);
        s->setNickname("主播");
        s->setHeadimage("http://127.0.0.1:1/none.png");
        s->setRoomServerUrl(server.url());
        root->presentViewController(s, false);
        screen = s;
        return s;
    }

    // Opens the room and waits for its admission and for the room's parts
    // it lays out over the next frames.
    KTPlayController* openAdmitted(const QString& focus = "0", const QUrl& url = {})
    {
        open(focus, url);
        EXPECT_TRUE(waitFor([&] { return screen && screen->isRoomBuilt(); }));
        return screen;
    }

    static bool waitFor(const std::function<bool()>& pred, double seconds = 10.0)
    {
        return testing_support::waitUntil(pred, seconds);
    }
    // A fence, not a pause: room traffic, replies and reports already on
    // their way have been handled.
    void settle() { EXPECT_TRUE(testing_support::roomFence(server)); }

    // The alert shown over the room, if any.
    static kit::AlertController* alert() { return kit::AlertController::visibleAlert(); }

    // Waits while stepping the clock (for what follows a clocked step).
    static bool waitStepping(const std::function<bool()>& pred) { return testing_support::waitStepping(pred); }

    // Steps the clock until an alert with the message is up over the room
    // and its presentation has ended.
    static bool waitForAlert(const QString& message)
    {
        return testing_support::waitForAlert([&](kit::AlertController* a) { return a->message() == message; })
            != nullptr;
    }

    // The texts of the HUD messages on the window.
    QStringList hudTexts() const { return testing_support::hudTexts(window.get()); }

    // The room server's one connection of the viewer.
    int viewerConnection() const
    {
        for (const auto& c : server.connections())
            if (c.token == "tok-viewer" && c.open)
                return c.id;
        return -1;
    }

    // The screen has been dismissed (and released by its presenter).
    bool dismissed()
    {
        kit::Clock::advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen.isNull() || root->presentedViewController() != screen;
    }

    static void type(kit::TextField* field, const QString& text) { testing_support::type(field, text); }
    static void backspace(kit::TextField* field) { testing_support::backspace(field); }

    testing_support::VirtualClock clock;
    RoomServer server;
    standin::ApiServer api;
    QTcpServer silent;
    int followCode = 200;
    int balanceCode = 200;
    std::unique_ptr<kit::Window> window;
    kit::ViewController* root = nullptr;
    QPointer<KTPlayController> screen;
};
