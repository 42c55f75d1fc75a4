#pragma once

#include "account/menu/KTSliderHeaderView.h"
#include "account/menu/KTSliderListController.h"
#include "account/settings/KTShezhiViewController.h"
#include "app/AppScreens.h"
#include "app/AppDelegate.h"
#include "app/KTSliderController.h"
#include "common/net/AppConfig.h"
#include "common/account/KTAccountTool.h"
#include "common/net/StringHash.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/core/time/Clock.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/view/Window.h"
#include "standin/Standin.h"
#include "tests/support/Fences.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The application launched against the stand-in with a chosen stored
// account, the side menu at hand.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppScreens::install();
        ASSERT_TRUE(standin_.start());
        qputenv("VELTORA_API_BASEURL", standin_.apiBaseUrl().toUtf8());
        AppConfig::reload();
        kit::Analytics::reset();
    }
    void TearDown() override
    {
        kit::Clock::advance(1.0);
        delegate_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppScreens::install();
        KTAccountTool::removeAccount();
        qunsetenv("VELTORA_API_BASEURL");
        AppConfig::reload();
    }

    // A sample account of the stand-in, logged in for a real token.
    KTAccount loggedIn(const QString& username)
    {
        auto record = standin_.data().login(username, StringHash::md5String("123456"));
        EXPECT_TRUE(record.has_value());
        return KTAccount::accountWithDict(record.value_or(QJsonObject()));
    }
    // A record of the given type, with a token the stand-in knows when it
    // is a guest's.
    KTAccount ofType(const QString& type, const QJsonObject& more = {})
    {
        QJsonObject o = standin_.data().newGuestAccount();
        o.insert("type", type);
        for (auto it = more.begin(); it != more.end(); ++it)
            o.insert(it.key(), it.value());
        return KTAccount::accountWithDict(o);
    }

    void launch(const std::optional<KTAccount>& account)
    {
        if (account)
            KTAccountTool::saveAccount(*account);
        delegate_ = std::make_unique<AppDelegate>();
        delegate_->applicationDidFinishLaunchingWithOptions();
        // Without a stored account the window comes after the guest request.
        ASSERT_TRUE(testing_support::waitUntil([this] { return delegate_->window() != nullptr; }, 20));
        kit::Clock::advance(1.0);
        slider_ = qobject_cast<KTSliderController*>(delegate_->window()->rootViewController());
        ASSERT_NE(slider_, nullptr);
        menu_ = qobject_cast<KTSliderListController*>(slider_->leftViewController());
        ASSERT_NE(menu_, nullptr);
        if (!account) {
            // Launching stores a guest; this case wants nothing stored.
            KTAccountTool::removeAccount();
        }
    }

    // Opens the menu the way the shell's menu button does.
    void openMenu()
    {
        if (!slider_->isLeftOpen())
            kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
        kit::Clock::advance(1.0);
    }

    // Opens "设置" from the side menu; answers the screen once it and the
    // menu have come to rest (a row takes touches from then on).
    KTShezhiViewController* openSettings()
    {
        openMenu();
        kit::Touch::tap(menu_->settingButton());
        kit::Clock::advance(0.5);
        auto* nav = qobject_cast<XHNavigationController*>(slider_->presentedViewController());
        EXPECT_NE(nav, nullptr);
        EXPECT_TRUE(nav && testing_support::endTransitions(nav));
        return nav ? qobject_cast<KTShezhiViewController*>(nav->viewControllers().value(0)) : nullptr;
    }

    // The one header the menu shows now.
    KTSliderHeaderView* header()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto all = menu_->tableView()->findChildren<KTSliderHeaderView*>();
        EXPECT_EQ(all.size(), 1);
        return all.value(0);
    }

    // The texts of the HUD messages still on the window.
    QStringList hudTexts() const { return testing_support::hudTexts(delegate_->window()); }

    // One try of a text form that posts to path: the reply scripted (none:
    // the stand-in's own answer), the text typed and submitted; waits for the
    // message and for every request to be answered, then checks whether the
    // form sent anything.
    struct TextFormCase {
        QString text;
        std::optional<standin::ScriptedReply> reply;
        bool sent;
        QString message;
    };
    void submitTextForm(const QString& path, kit::TextView* view, kit::Button* submit, const TextFormCase& c)
    {
        kit::Clock::advance(2.0); // the last message has gone
        // Twice: the network layer may send once more after a dropped connection.
        if (c.reply)
            standin_.api().script(path, *c.reply, 2);
        const int sentBefore = standin_.api().requestCount(path);
        ASSERT_TRUE(testing_support::retype(view, c.text));
        kit::Touch::tap(submit);
        ASSERT_TRUE(testing_support::waitUntil([&] { return hudTexts().contains(c.message); }, 10))
            << hudTexts().join("|").toStdString();
        // Every request sent so far has been answered: none is still on its way.
        ASSERT_TRUE(testing_support::httpSettled());
        standin_.api().clearScripts();
        ASSERT_EQ(standin_.api().requestCount(path) > sentBefore, c.sent);
    }

    testing_support::VirtualClock clock_;
    standin::Standin standin_;
    std::unique_ptr<AppDelegate> delegate_;
    KTSliderController* slider_ = nullptr;
    KTSliderListController* menu_ = nullptr;
};
