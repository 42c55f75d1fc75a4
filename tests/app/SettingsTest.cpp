#include "account/settings/KTAboutTableViewController.h"
#include "account/settings/KTHelpTableViewController.h"
#include "account/settings/KTShezhiTableViewCell.h"
#include "account/settings/KTShezhiViewController.h"
#include "account/settings/yijainViewController.h"
#include "common/widgets/BSPlaceholderTextView.h"
#include "common/banners/ImageScrollView.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/view/Touch.h"
#include "standin/MenuApi.h"
#include "tests/app/MenuFixture.h"
#include "tests/support/FakeScreens.h"
#include "tests/support/Settled.h"

#include <QDir>
#include <QFile>

using testing_support::waitUntil;

namespace {

class SettingsTest : public MenuFixture {
protected:
    KTShezhiViewController* openSettings()
    {
        KTShezhiViewController* s = MenuFixture::openSettings();
        nav_ = s ? qobject_cast<XHNavigationController*>(s->navigationController()) : nullptr;
        return s;
    }
    KTShezhiTableViewCell* cell(KTShezhiViewController* s, int section, int row)
    {
        return qobject_cast<KTShezhiTableViewCell*>(s->tableView()->cellForRow(kit::IndexPath::forRow(row, section)));
    }
    void tapRow(KTShezhiViewController* s, int section, int row)
    {
        kit::Touch::tap(cell(s, section, row));
        kit::Clock::advance(0.1);
    }
    // Fills the image cache's folder with files of the given sizes (bytes).
    void fillCache(const QList<qint64>& sizes)
    {
        const QString folder = kit::ImageCache::shared()->diskFolder();
        QDir().mkpath(folder + "/sub");
        int n = 0;
        for (qint64 size : sizes) {
            QFile f(QString("%1/%2file%3").arg(folder, n % 2 ? "sub/" : "").arg(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(size, 'x'));
            ++n;
        }
    }
    QPointer<XHNavigationController> nav_;
};

TEST_F(SettingsTest, RowsAndTheAccountGate)
{
    launch(std::nullopt);
    KTAccountTool::saveAccount(ofType("1"));
    FakeScreens fakes;
    fakes.name(ScreenFactory::Screen::AccountSecurity, "anquan");
    KTShezhiViewController* s = openSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title(), "设置");
    const QList<QStringList> rows{{"账号与安全"}, {"清除缓存"}, {"帮助与反馈", "关于我们"}, {"退出登录"}};
    for (int section = 0; section < 4; ++section) {
        for (int row = 0; row < rows[section].size(); ++row) {
            KTShezhiTableViewCell* c = cell(s, section, row);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->titleLabel()->text(), rows[section][row]);
            EXPECT_EQ(c->moreImageView()->isViewHidden(), section == 1 || section == 3);
            EXPECT_EQ(c->titleLabel()->textAlignment() & Qt::AlignHCenter, section == 3 ? Qt::AlignHCenter : 0);
        }
    }
    EXPECT_EQ(s->tableView()->rectForHeader(1).height(), 20);

    // A guest may not open account and security; a type-3 account may.
    tapRow(s, 0, 0);
    EXPECT_EQ(hudTexts(), QStringList{"请先登录"});
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    kit::Clock::advance(1.0);
    KTAccountTool::saveAccount(ofType("3"));
    tapRow(s, 0, 0);
    ASSERT_EQ(nav_->viewControllers().size(), 2);
    EXPECT_EQ(nav_->viewControllers()[1]->objectName(), "anquan");
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    nav_->popViewController(false);
    kit::Clock::advance(0.5);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/settings.png", "PNG"));

    // The back button closes the whole stack without animation.
    s->back();
    EXPECT_FALSE(slider_->isTransitioning());
    kit::Clock::advance(0.1);
    EXPECT_EQ(slider_->presentedViewController(), nullptr);
}

TEST_F(SettingsTest, CacheSizeBeforeAndAfterClearingAFilledCache)
{
    launch(loggedIn("13800000001"));
    // The home tab's pictures are stored before the cache is cleared and
    // filled, so the sizes below are the fill's alone.
    ASSERT_TRUE(testing_support::settled());
    ASSERT_TRUE(testing_support::picturesSettled());
    // A carousel stores each picture it fetched as it shows it.
    ASSERT_TRUE(testing_support::waitUntil([this] {
        for (auto* carousel : delegate_->window()->findChildren<ImageScrollView*>()) {
            for (kit::ImageView* slot : carousel->slotViews()) {
                if (!carousel->pics().isEmpty() && slot->image().isNull())
                    return false;
            }
        }
        return true;
    }, 10));
    kit::ImageCache::shared()->clearDisk();
    // 1.5 MB + 0.75 MB + 0.25 MB, one of them in a sub-folder.
    fillCache({1536 * 1024, 768 * 1024, 256 * 1024});
    EXPECT_FLOAT_EQ(KTShezhiViewController::checkTmpSize(), 2.5f);
    KTShezhiViewController* s = openSettings();
    ASSERT_NE(s, nullptr);
    // (Opening the screen gives the home tab time to store a picture of its
    // own: a few kilobytes.)
    EXPECT_TRUE(cell(s, 1, 0)->sizeLabel()->text().startsWith("2.5")) << cell(s, 1, 0)->sizeLabel()->text().toStdString();
    EXPECT_FALSE(cell(s, 1, 0)->sizeLabel()->isViewHidden());

    tapRow(s, 1, 0);
    // The HUD shows the size from before the clearing, on the screen's view.
    auto* hud = kit::ProgressHUD::HUDForView(s->view());
    ASSERT_NE(hud, nullptr);
    // (The home tab may store a picture of its own meanwhile: a few kilobytes.)
    EXPECT_TRUE(hud->labelText().startsWith("清理内存2.5")) << hud->labelText().toStdString();
    EXPECT_EQ(hud->mode(), kit::ProgressHUD::Mode::Text);
    EXPECT_EQ(hud->color(), QColor(85, 85, 85, 204));
    // Once the clearing has ended the row shows what is left (the home tab
    // may have stored a few pictures since: a few kilobytes at most).
    ASSERT_TRUE(waitUntil([&] { return cell(s, 1, 0) && cell(s, 1, 0)->sizeLabel()->text().startsWith("0.0"); }, 10));
    // The reload hands the rows each other's cells: each shows only its own
    // content (no size text left over the arrow of "关于我们").
    for (const auto& [section, row] : {std::pair{0, 0}, {2, 0}, {2, 1}, {3, 0}}) {
        SCOPED_TRACE(cell(s, section, row)->title().toStdString());
        EXPECT_TRUE(cell(s, section, row)->sizeLabel()->isViewHidden());
        EXPECT_EQ(cell(s, section, row)->moreImageView()->isViewHidden(), section == 3);
    }
    kit::Clock::advance(1.5);
    EXPECT_EQ(kit::ProgressHUD::HUDForView(s->view()), nullptr);

    // Cleared again: the HUD shows what was there just before.
    const QString before = QString::asprintf("清理内存%.2fM", double(KTShezhiViewController::checkTmpSize()));
    tapRow(s, 1, 0);
    hud = kit::ProgressHUD::HUDForView(s->view());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), before);
}

TEST_F(SettingsTest, LogOutStoresANewGuestAccountAndTheMenuShowsIt)
{
    launch(loggedIn("13800000001"));
    const QString oldToken = KTAccountTool::account()->token;
    const QString guestPath = "Api/User/accesstoken/username/userpwd";
    const int before = standin_.api().requestCount(guestPath);
    KTShezhiViewController* s = openSettings();
    ASSERT_NE(s, nullptr);
    standin_.api().script(guestPath, standin::ScriptedReply::held());
    tapRow(s, 3, 0);
    // The screen closes at once, with an animation; success waits for the guest account.
    EXPECT_TRUE(slider_->isTransitioning());
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(guestPath) == before + 1; }, 10));
    EXPECT_FALSE(KTAccountTool::account().has_value());
    EXPECT_FALSE(hudTexts().contains("退出成功"));
    EXPECT_EQ(standin_.api().release(guestPath), 1);
    ASSERT_TRUE(waitUntil([&] { return KTAccountTool::account().has_value(); }, 10));
    EXPECT_EQ(standin_.api().requestCount(guestPath), before + 1);
    const auto guest = KTAccountTool::account();
    EXPECT_EQ(guest->type, "1");
    EXPECT_NE(guest->token, oldToken);
    EXPECT_TRUE(standin_.data().accountForToken(guest->token).has_value());
    EXPECT_TRUE(hudTexts().contains("退出成功"));
    kit::Clock::advance(1.0);
    EXPECT_EQ(slider_->presentedViewController(), nullptr);
    openMenu();
    EXPECT_FALSE(header()->loginButton()->isViewHidden());
    EXPECT_TRUE(header()->editingInfo()->isViewHidden());

    // A guest is told so, and nothing changes.
    kit::Clock::advance(1.0);
    s = openSettings();
    tapRow(s, 3, 0);
    EXPECT_EQ(hudTexts(), QStringList{"未登录"});
    EXPECT_EQ(KTAccountTool::account()->token, guest->token);
    EXPECT_NE(slider_->presentedViewController(), nullptr);
}

TEST_F(SettingsTest, LogOutWithoutNetworkTriesAgainUntilAGuestAccountIsStored)
{
    launch(loggedIn("13800000001"));
    const QString guestPath = "Api/User/accesstoken/username/userpwd";
    KTShezhiViewController* s = openSettings();
    ASSERT_NE(s, nullptr);
    standin_.api().refuseConnections();
    tapRow(s, 3, 0);
    // A bound for a failure only: the refused request fails at once, but the
    // first request of a process loads the network engine, which a busy
    // machine can make slow.
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("请求数据失败"); }, 60));
    EXPECT_FALSE(KTAccountTool::account().has_value());
    EXPECT_FALSE(hudTexts().contains("退出成功"));
    // The next tries come 2 s, then 4 s later (kit clock), as at start-up.
    kit::Clock::advance(2.1);
    kit::Clock::advance(4.1);
    EXPECT_FALSE(KTAccountTool::account().has_value());
    ASSERT_TRUE(standin_.api().acceptConnections());
    const int before = standin_.api().requestCount(guestPath);
    for (int i = 0; i < 10 && !KTAccountTool::account(); ++i) {
        kit::Clock::advance(8.1);
        ASSERT_TRUE(testing_support::settled()); // the retry's reply, if one went out
    }
    ASSERT_TRUE(KTAccountTool::account().has_value());
    EXPECT_EQ(KTAccountTool::account()->type, "1");
    EXPECT_GT(standin_.api().requestCount(guestPath), before);
}

TEST_F(SettingsTest, HelpListArticlesServiceAndAbout)
{
    launch(loggedIn("13800000001"));
    QStringList services;
    FakeScreens fakes;
    fakes.set(ScreenFactory::Screen::Service, [&services] {
        services << "service";
        auto vc = std::make_unique<kit::ViewController>();
        vc->setObjectName("service");
        return vc;
    });
    QStringList pages;
    fakes.setPages([&pages](const QString& url) {
        pages << url;
        return std::make_unique<kit::ViewController>();
    });
    standin_.api().script(standin::MenuApi::kHelpListPath, standin::ScriptedReply::held());
    KTShezhiViewController* s = openSettings();
    ASSERT_NE(s, nullptr);
    tapRow(s, 2, 0);
    kit::Clock::advance(0.5);
    auto* help = qobject_cast<KTHelpTableViewController*>(nav_->topViewController());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), "帮助与反馈");
    // The two large buttons stand wholly on the screen, their tops 150 above its bottom edge.
    const QSizeF screen = kit::Screen::mainSize();
    for (kit::Button* b : {help->keFuButton(), help->yiJianButton()}) {
        const QRectF onScreen = b->convertRectToView(b->bounds(), nullptr);
        EXPECT_EQ(onScreen.top(), screen.height() - 150) << qPrintable(b->title());
        EXPECT_LE(onScreen.bottom(), screen.height()) << qPrintable(b->title());
        EXPECT_EQ(onScreen.width(), screen.width() / 2) << qPrintable(b->title());
    }
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/help.png", "PNG"));
    // Before the reply: the heading row only, without an arrow; a tap does nothing.
    ASSERT_EQ(help->tableView()->numberOfRows(0), 1);
    kit::TableViewCell* heading = help->tableView()->cellForRow(kit::IndexPath::forRow(0, 0));
    EXPECT_EQ(heading->textLabel()->text(), "热门问题");
    EXPECT_TRUE(heading->contentView()->findChild<kit::ImageView*>("disclosure")->isViewHidden());
    kit::Touch::tap(heading);
    kit::Clock::advance(0.5);
    EXPECT_EQ(nav_->topViewController(), help);
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(standin::MenuApi::kHelpListPath) == 1; }, 10));
    EXPECT_EQ(standin_.api().release(standin::MenuApi::kHelpListPath), 1);
    ASSERT_TRUE(waitUntil([&] { return help->tableView()->numberOfRows(0) == 5; }, 10));
    kit::TableViewCell* first = help->tableView()->cellForRow(kit::IndexPath::forRow(1, 0));
    EXPECT_EQ(first->textLabel()->text(), "如何注册和登录账号？");
    EXPECT_FALSE(first->contentView()->findChild<kit::ImageView*>("disclosure")->isViewHidden());
    EXPECT_EQ(standin_.api().requests(standin::MenuApi::kHelpListPath).last().param("accesstoken"),
              KTAccountTool::account()->token);

    // "在线客服" opens the customer service even for a guest.
    KTAccountTool::saveAccount(ofType("1"));
    kit::Touch::tap(help->keFuButton());
    kit::Clock::advance(0.5);
    EXPECT_EQ(services, QStringList{"service"});
    auto* serviceNav = qobject_cast<XHNavigationController*>(help->presentedViewController());
    ASSERT_NE(serviceNav, nullptr);
    EXPECT_EQ(serviceNav->viewControllers().value(0)->objectName(), "service");
    help->dismissViewController(false);
    kit::Clock::advance(0.5);

    // About: fixed texts, the about request with the token in its path, and the two pages.
    nav_->popViewController(false);
    kit::Clock::advance(0.5);
    KTAccountTool::saveAccount(loggedIn("13800000001"));
    tapRow(s, 2, 1);
    kit::Clock::advance(0.5);
    auto* about = qobject_cast<KTAboutTableViewController*>(nav_->topViewController());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->title(), "关于我们");
    EXPECT_EQ(about->label2()->text(), "当前版本：V 1.0.0");
    EXPECT_EQ(about->nameLabel()->text(), "Veltora");
    const QString token = KTAccountTool::account()->token;
    const QString aboutPath = "Api/Setup/aboutus/accesstoken/" + token + "/versiontype/2";
    ASSERT_TRUE(waitUntil([&] { return about->reply().isObject(); }, 10));
    EXPECT_EQ(standin_.api().requestCount(aboutPath), 1);
    EXPECT_EQ(about->label2()->text(), "当前版本：V 1.0.0");
    // The links and the copyright line stand where they are measured from,
    // the screen's bottom edge, below the version and wholly on the screen.
    const double h = kit::Screen::mainSize().height();
    const auto onScreen = [](kit::View* v) { return v->convertRectToView(v->bounds(), nullptr); };
    const std::pair<kit::View*, double> bottoms[] = {
        {about->termsButton(), h - 190}, {about->copyrightLabel(), h - 150}, {about->disclaimerButton(), h - 120}};
    for (const auto& [v, top] : bottoms) {
        EXPECT_EQ(onScreen(v).top(), top);
        EXPECT_GT(onScreen(v).top(), onScreen(about->label2()).bottom());
        EXPECT_LE(onScreen(v).bottom(), h);
    }
    kit::Touch::tap(about->termsButton());
    kit::Clock::advance(0.1);
    EXPECT_FALSE(about->isTransitioning());
    about->dismissViewController(false);
    kit::Clock::advance(0.5);
    kit::Touch::tap(about->disclaimerButton());
    kit::Clock::advance(0.5);
    EXPECT_EQ(pages, QStringList({standin_.apiBaseUrl() + "index.php/Home/Index/useragreement",
                                  standin_.apiBaseUrl() + "index.php/Home/Index/disclaimer"}));
}

TEST_F(SettingsTest, FeedbackIsPostedWithItsContactsAndClosesTheSettingsOnSuccess)
{
    launch(loggedIn("13800000001"));
    KTShezhiViewController* s = openSettings();
    ASSERT_NE(s, nullptr);
    tapRow(s, 2, 0);
    kit::Clock::advance(0.5);
    auto* help = qobject_cast<KTHelpTableViewController*>(nav_->topViewController());
    ASSERT_NE(help, nullptr);
    kit::Touch::tap(help->yiJianButton());
    kit::Clock::advance(0.5);
    QPointer<yijainViewController> form = qobject_cast<yijainViewController*>(nav_->topViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "意见反馈");
    auto* textView = qobject_cast<BSPlaceholderTextView*>(form->textView());
    ASSERT_NE(textView, nullptr);
    EXPECT_EQ(textView->placeholderText(), "请留下你的宝贵意见（10-500字）。。。");
    EXPECT_FALSE(textView->placeholderLabel()->isViewHidden());

    const QString path = yijainViewController::kFeedbackPath;
    EXPECT_EQ(path, standin::MenuApi::kFeedbackPath);
    const QString token = KTAccountTool::account()->token;
    using Case = TextFormCase;
    const QList<Case> cases{
        {"", std::nullopt, false, "请留下您的宝贵意见"},
        // Whitespace is sent (only an empty text is refused here); the server refuses it.
        {"   ", std::nullopt, true, "提交失败"},
        {"直播很卡", standin::ScriptedReply::raw(200, "application/json", R"({"code":300})"), true, "提交失败"},
        {"直播很卡", standin::ScriptedReply::dropped(), true, "提交失败"},
        // One character is enough: the length in the placeholder is not enforced.
        {"好", std::nullopt, true, "意见反馈成功"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " -> " + c.message.toStdString());
        ASSERT_FALSE(form.isNull());
        submitTextForm(path, textView, form->submitButton(), c);
        if (HasFatalFailure())
            return;
        if (!c.sent)
            continue;
        const standin::HttpRequest request = standin_.api().requests(path).last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.form, (QMap<QString, QString>{{"accesstoken", token},
                                                        {"content", c.text},
                                                        {"qq", AppConfig::feedbackQQ()},
                                                        {"email", AppConfig::feedbackEmail()}}));
        if (c.message == "提交失败") {
            // The form stays open with its text, to try again.
            kit::Clock::advance(1.5);
            EXPECT_EQ(nav_->topViewController(), form.data());
            EXPECT_EQ(form->text(), c.text);
        }
    }
    EXPECT_EQ(AppConfig::feedbackQQ().size(), 9);
    EXPECT_TRUE(AppConfig::feedbackEmail().contains('@'));
    // Success closes the whole settings stack once its 1 s animation ends.
    kit::Clock::advance(0.5);
    EXPECT_NE(slider_->presentedViewController(), nullptr);
    kit::Clock::advance(1.0);
    kit::Clock::advance(1.0);
    EXPECT_EQ(slider_->presentedViewController(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

} // namespace
