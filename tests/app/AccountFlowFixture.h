#pragma once

#include "account/login/KTLoginController.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/core/system/Random.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "standin/SmsGateway.h"
#include "tests/app/MenuFixture.h"

#include <QDir>

// The login screen of a guest, opened from the side menu, with the
// application's SMS gateway pointed at the stand-in's.
class AccountFlowFixture : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The variables must be set before reload(), which makes the application read them again.
        qputenv("VELTORA_SMS_URL", standin_.smsGatewayUrl().toUtf8());
        qputenv("VELTORA_SMS_UID", standin_.sms().uid().toUtf8());
        qputenv("VELTORA_SMS_PASSWORD", standin_.sms().password().toUtf8());
        AppConfig::reload();
        standin_.sms().setPrintsMessages(false);
        // Keyed by observer_, so TearDown can remove exactly this observer and no other.
        kit::NotificationCenter::defaultCenter().observe("LOGINSUCCESS", &observer_,
                                                         [this](const kit::Notification&) { ++loginPosted_; });
    }
    void TearDown() override
    {
        kit::NotificationCenter::defaultCenter().removeAll(&observer_);
        // Drops any source set by randomValues so it cannot reach the next test.
        kit::Random::resetSource();
        for (const char* v : {"VELTORA_SMS_URL", "VELTORA_SMS_UID", "VELTORA_SMS_PASSWORD"})
            qunsetenv(v);
        MenuFixture::TearDown();
    }

    void openLogin()
    {
        openMenu();
        kit::Touch::tap(header()->loginButton());
        // One second of clock lets the presentation finish before it is inspected.
        kit::Clock::advance(1.0);
        auto* nav = qobject_cast<XHNavigationController*>(slider_->presentedViewController());
        // ASSERT in a void helper only returns from the helper, leaving login_ null; the test must
        // check it.
        ASSERT_NE(nav, nullptr);
        login_ = qobject_cast<KTLoginController*>(nav->viewControllers().value(0));
        ASSERT_NE(login_, nullptr);
    }

    // The root of the navigation controller presented over `presenter`.
    template <class Screen>
    Screen* presentedOver(kit::ViewController* presenter)
    {
        kit::Clock::advance(1.0);
        auto* nav = qobject_cast<XHNavigationController*>(presenter->presentedViewController());
        // Null when nothing is presented, or when the root is not a Screen.
        return nav ? qobject_cast<Screen*>(nav->viewControllers().value(0)) : nullptr;
    }

    // Every random draw answers the next value of `values`, over and over.
    static void randomValues(QList<quint32> values)
    {
        // The counter is shared, so every copy of the lambda advances the same position: values
        // {4, 9} answer 4, 9, 4, 9, and so on.
        auto i = std::make_shared<int>(0);
        kit::Random::setSource([values, i] { return values[(*i)++ % values.size()]; });
    }

    bool waitForHud(const QString& text, double seconds = 20)
    {
        const bool seen = testing_support::waitForHud(delegate_->window(), text, seconds);
        // The HUDs are cleared whether or not the text was seen, so the next tap reaches the
        // screen.
        clearHuds();
        return seen;
    }
    // Lets the HUDs shown so far go (a HUD on screen takes the touches).
    void clearHuds() { kit::Clock::advance(2.0); }

    int smsRequests() { return standin_.api().requestCount(QLatin1String(standin::SmsGateway::kPath)); }

    void screenshot(const QString& name)
    {
        kit::Clock::advance(1.0);
        QDir().mkpath(VELTORA_SCREENSHOT_DIR);
        EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/" + name + ".png", "PNG"));
    }

    QObject observer_;
    int loginPosted_ = 0;
    QPointer<KTLoginController> login_;
};
