#pragma once

#include "common/net/AppConfig.h"
#include "common/account/KTAccount.h"
#include "common/account/KTAccountTool.h"
#include "live/golive/KTAnchorController.h"
#include "live/golive/KTEndAnchorController.h"
#include "live/golive/KTWelcomeLiveController.h"
#include "platform/core/time/Clock.h"
#include "platform/media/engine/CameraPermission.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "standin/SampleData.h"
#include "standin/Standin.h"
#include "tests/support/RoomFence.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include "ResourcesDir.h"

// The host's way on air against the whole stand-in service (API and room
// server): a window whose root opens the pre-live screen, as the side menu
// does, with the sample host logged in. The camera is refused unless a test
// says otherwise, so nothing publishes.
class GoLiveFixture : public ::testing::Test {
protected:
    static constexpr const char* kHost = "13800000002";
    static constexpr const char* kViewer = "13800000001";

    void SetUp() override
    {
        kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)});
        kit::CameraPermission::reset();
        kit::CameraPermission::setStatus(kit::CameraPermission::Status::Denied);
        standin.rooms().setPingInterval(0);
        ASSERT_TRUE(standin.start());
        qputenv("VELTORA_API_BASEURL", standin.apiBaseUrl().toUtf8());
        AppConfig::reload();
        logIn(kHost);

        window = std::make_unique<kit::Window>();
        root = new kit::ViewController;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        if (root)
            root->dismissViewController(false);
        for (int i = 0; i < 40 && kit::Animation::runningCount() > 0; ++i)
            kit::Clock::advance(0.5);
        kit::TextField::endEditing(window.get());
        kit::Clock::advance(1.0);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What going away started ends on this test's clock too: a frame
        // timer left for later would hold the next test's animations back.
        for (int i = 0; i < 40 && kit::Animation::runningCount() > 0; ++i)
            kit::Clock::advance(0.5);
        kit::Clock::advance(0.1);
        KTAccountTool::removeAccount();
        qunsetenv("VELTORA_API_BASEURL");
        AppConfig::reload();
        kit::CameraPermission::reset();
        kit::Image::setSearchPaths({});
    }

    // Logs in a sample account and stores it as the current one; answers its token.
    QString logIn(const char* username)
    {
        auto reply = standin.data().login(QString::fromLatin1(username), standin::SampleData::md5Hex("123456"));
        EXPECT_TRUE(reply.has_value());
        if (!reply)
            return {};
        KTAccountTool::saveAccount(KTAccount::accountWithDict(*reply));
        return reply->value("token").toString();
    }

    QUrl roomUrl() const { return QUrl(QString("ws://127.0.0.1:%1").arg(standin.roomPort())); }

    KTWelcomeLiveController* openPreLive()
    {
        auto* s = new KTWelcomeLiveController;
        s->setRoomServerUrl(roomUrl());
        root->presentViewController(s, false);
        prelive = s;
        return s;
    }

    // Types a title and goes live; answers the broadcasting screen once it is up.
    KTAnchorController* goLive(const QString& title = QStringLiteral("黄金早评"))
    {
        openPreLive();
        type(prelive->liveTitleTextField(), title);
        kit::Touch::tap(prelive->startLiveBtn());
        // The broadcasting screen comes with the reply, then slides in.
        EXPECT_TRUE(waitFor([&] { return anchor() != nullptr; }));
        EXPECT_TRUE(testing_support::endTransitions(anchor()));
        EXPECT_TRUE(anchor() && anchor()->isAppeared());
        return anchor();
    }

    KTAnchorController* anchor() const
    {
        return prelive ? qobject_cast<KTAnchorController*>(prelive->presentedViewController()) : nullptr;
    }
    KTEndAnchorController* summary() const
    {
        KTAnchorController* a = anchor();
        return a ? qobject_cast<KTEndAnchorController*>(a->presentedViewController()) : nullptr;
    }

    static bool waitFor(const std::function<bool()>& pred, double seconds = 10.0)
    {
        return testing_support::waitUntil(pred, seconds);
    }
    // A fence: room traffic, replies and reports already on their way have
    // been handled.
    void settle() { EXPECT_TRUE(testing_support::roomFence(standin.rooms())); }
    static bool waitStepping(const std::function<bool()>& pred, double seconds = 10.0)
    {
        return testing_support::waitStepping(pred, seconds);
    }
    // The alert with the title, once it is up and its presentation has ended.
    static kit::AlertController* waitForAlert(const QString& title, double seconds = 30)
    {
        return testing_support::waitForAlert([&](kit::AlertController* a) { return a->alertTitle() == title; }, seconds);
    }
    // The host taps the close button and confirms "确定结束直播".
    static bool confirmEnd(KTAnchorController* a)
    {
        kit::Touch::tap(a->cancelBtn());
        kit::AlertController* alert = waitForAlert("确定结束直播");
        return alert && alert->tapAction("确定");
    }
    QStringList hudTexts() const { return testing_support::hudTexts(window.get()); }
    static void type(kit::TextField* field, const QString& text) { testing_support::type(field, text); }

    testing_support::VirtualClock clock;
    standin::Standin standin;
    std::unique_ptr<kit::Window> window;
    kit::ViewController* root = nullptr;
    QPointer<KTWelcomeLiveController> prelive;
};
