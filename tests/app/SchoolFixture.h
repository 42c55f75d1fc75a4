#pragma once

#include "common/net/AppConfig.h"
#include "common/account/KTAccountTool.h"
#include "common/net/StringHash.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"
#include "standin/Standin.h"
#include "tests/support/Settled.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

// The school tab's screens against the stand-in and its sample courses,
// with a logged-in user stored (a real token, so favourites are kept).
class SchoolFixture : public ::testing::Test {
protected:
    static constexpr const char* CategoryPath = "Api/Video/getcattypeid";
    static constexpr const char* PagePath = "Api/Video/getvideospage";
    static constexpr const char* DetailPath = "Api/Video/getvideodetail";
    static constexpr const char* FavoritePath = "Api/Video/favoritevideo";
    static constexpr const char* UnfavoritePath = "Api/Video/unfavoritevideo";
    static constexpr const char* Viewer = "13800000001";

    void SetUp() override
    {
        ASSERT_TRUE(standin_.start());
        qputenv("VELTORA_API_BASEURL", standin_.apiBaseUrl().toUtf8());
        AppConfig::reload();
        const auto record = standin_.data().login(Viewer, StringHash::md5String("123456"));
        ASSERT_TRUE(record.has_value());
        token_ = record->value("token").toString();
        KTAccountTool::saveAccount(KTAccount::accountWithDict(*record));
    }
    void TearDown() override
    {
        // Transitions and messages under way finish before their views go.
        kit::Clock::advance(2.0);
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KTAccountTool::removeAccount();
        qunsetenv("VELTORA_API_BASEURL");
        AppConfig::reload();
    }

    // Puts the screen in a window of its own, on screen.
    template <class Screen>
    Screen* show(Screen* screen)
    {
        window_ = std::make_unique<kit::Window>();
        window_->setRootViewController(screen);
        window_->makeKeyAndVisible();
        kit::Clock::advance(0.05);
        return screen;
    }

    // The texts of the HUD messages on the window, oldest first.
    QStringList hudTexts() const { return testing_support::hudTexts(window_.get()); }

    // Replies already on their way have arrived and been handled.
    static void settle() { EXPECT_TRUE(testing_support::settled()); }

    // A reply body of the service's envelope.
    static QByteArray envelope(int code, const QJsonValue& result = QJsonValue())
    {
        return QJsonDocument(QJsonObject{{"code", code}, {"result", result}}).toJson(QJsonDocument::Compact);
    }
    static standin::ScriptedReply reply(int code, const QJsonValue& result = QJsonValue())
    {
        return standin::ScriptedReply::raw(200, "application/json", envelope(code, result));
    }

    testing_support::VirtualClock clock_;
    standin::Standin standin_;
    std::unique_ptr<kit::Window> window_;
    QString token_;
};
