#pragma once

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"
#include "standin/PostsApi.h"
#include "standin/Standin.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Settled.h"
#include "tests/support/TestSupport.h"

#include "ResourcesDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <gtest/gtest.h>
#include <memory>

// The stand-in with a signed-in guest, the application pointed at it, and a
// window to show a screen in. Time is virtual (the web engine keeps its own).
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin_.start());
        // The application's own pictures (the menu button, the back arrow).
        QStringList paths = kit::Image::searchPaths();
        if (!paths.contains(QStringLiteral(VELTORA_RESOURCES)))
            kit::Image::setSearchPaths(paths << QStringLiteral(VELTORA_RESOURCES));
        qputenv("VELTORA_API_BASEURL", standin_.apiBaseUrl().toUtf8());
        qputenv("VELTORA_QUOTE_BASEURL", standin_.apiBaseUrl().toUtf8());
        AppConfig::reload();
        const QJsonObject guest = standin_.data().newGuestAccount();
        token_ = guest.value("token").toString();
        KTAccountTool::saveAccount(KTAccount::accountWithDict(guest));
    }
    void TearDown() override
    {
        kit::Clock::advance(2.0);
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KTAccountTool::removeAccount();
        qunsetenv("VELTORA_API_BASEURL");
        qunsetenv("VELTORA_QUOTE_BASEURL");
        AppConfig::reload();
    }

    void show(kit::ViewController* root)
    {
        window_ = std::make_unique<kit::Window>();
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        kit::Clock::advance(0.05);
    }

    // The texts of the HUDs on a view (the window when none).
    QStringList hudTexts(kit::View* on = nullptr) const
    {
        return testing_support::hudTexts(on ? on : window_.get());
    }

    QString pagePath(int page) const
    {
        return QStringLiteral("Api/Posts/getPostsPage/accesstoken/%1/pageIndex/%2").arg(token_).arg(page);
    }
    QString hotPath() const { return QStringLiteral("Api/Posts/getHotPost/accesstoken/%1").arg(token_); }
    // The page numbers asked for, in order.
    QStringList pagesAsked()
    {
        QStringList out;
        for (const auto& r : standin_.api().requests())
            if (r.path.startsWith("Api/Posts/getPostsPage/"))
                out << r.path.section('/', -1);
        return out;
    }

    // Replies already on their way have arrived and been handled.
    static void settle() { EXPECT_TRUE(testing_support::settled()); }

    // Runs a script in the page and answers its result as text.
    static QString evaluate(kit::WebView* web, const QString& script)
    {
        QVariant out;
        bool done = false;
        web->evaluateJavaScript(script, [&](const QVariant& v) {
            out = v;
            done = true;
        });
        EXPECT_TRUE(testing_support::waitUntil([&] { return done; }, 10));
        return out.toString();
    }
    // A fence for the engine's painting: two animation frames of the page
    // have gone by, so what it shows has been drawn (for a screenshot).
    static bool painted(kit::WebView* web)
    {
        evaluate(web, "window.veltoraPainted = false;"
                      "requestAnimationFrame(() => requestAnimationFrame(() => { window.veltoraPainted = true; }))");
        return testing_support::waitUntil([&] { return evaluate(web, "String(window.veltoraPainted)") == "true"; }, 10);
    }
    void saveShot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOT_DIR", VELTORA_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(window_->grab().save(dir + "/" + name, "PNG"));
    }

    testing_support::VirtualClock clock_;
    standin::Standin standin_;
    QString token_;
    std::unique_ptr<kit::Window> window_;
};
