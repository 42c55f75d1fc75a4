/*
 * Checks every side-menu entry against four stored account states, and the share panel that one
 * row raises. tap() maps an entry key to its view, taps it and polls until shown() reports
 * something. That report is one of: the root of a presented navigation stack as "nav:<name>",
 * another presented controller by name, "share" for a KTShareView on the window, or the HUD texts.
 * closeAll() clears all of these between cases. After launch, fakeOthers() replaces the wallet,
 * open-account and service screens with plain named screens. ShareClient is reset around each test
 * so installed clients and recorded shares do not carry over.
 */
#include "account/rewards/KTDengjiViewController.h"
#include "account/rewards/KTQianDaoViewController.h"
#include "common/widgets/KTShareButton.h"
#include "common/widgets/KTShareView.h"
#include "common/widgets/LXGradientProcessView.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/MenuFixture.h"
#include "tests/support/FakeScreens.h"

#include <QDir>

using testing_support::waitUntil;
using Screen = KTSliderListController::Screen;

namespace {

// The side menu's entries and the screens they open, with the application's
// own makers (screens built elsewhere stand in as named plain screens).
class MenuEntriesTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Clears installed-client flags and recorded shares left by any earlier test.
        kit::ShareClient::reset();
    }
    // Installed after launch, over the application's own screens.
    void fakeOthers()
    {
        // The names given here are what shown() reports, as in "nav:wallet".
        fakes_ = std::make_unique<FakeScreens>();
        for (const auto& [screen, name] : QList<QPair<Screen, QString>>{
                 {Screen::Wallet, "wallet"}, {Screen::OpenAccount, "kaihu"}, {Screen::Service, "service"}})
            fakes_->name(screen, name);
    }
    void TearDown() override
    {
        kit::ShareClient::reset();
        MenuFixture::TearDown();
        // Released only after the base TearDown has destroyed the application and reinstalled
        // AppScreens.
        fakes_.reset();
    }

    static QString nameOf(kit::ViewController* vc)
    {
        // An object name wins over the class name. A fake named "wallet" reads "wallet"; an
        // unnamed KTQianDaoViewController reads its class name.
        return vc->objectName().isEmpty() ? QString::fromLatin1(vc->metaObject()->className()) : vc->objectName();
    }
    // What is on screen now: "nav:<screen>", "<screen>", "share" or the HUD texts.
    QString shown()
    {
        // A presented screen takes precedence over a share panel, which takes precedence over HUD
        // texts. With none of them the result is empty, which is what tap() waits on.
        if (kit::ViewController* top = slider_->presentedViewController()) {
            if (auto* nav = qobject_cast<XHNavigationController*>(top))
                return "nav:" + nameOf(nav->viewControllers().value(0));
            return nameOf(top);
        }
        if (!delegate_->window()->findChildren<KTShareView*>().isEmpty())
            return "share";
        return hudTexts().join("|");
    }
    void closeAll()
    {
        // Two seconds first let any HUD message expire, so it cannot leak into the next case's
        // shown().
        kit::Clock::advance(2.0);
        if (slider_->presentedViewController())
            slider_->dismissViewController(false);
        // Share panels are deleted directly, and the deferred deletes are flushed so that none is
        // left for findChildren to find.
        for (auto* share : delegate_->window()->findChildren<KTShareView*>())
            delete share;
        kit::Clock::advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Taps an entry; "hidden" when the header does not show its button.
    QString tap(const QString& entry)
    {
        openMenu();
        kit::View* target = nullptr;
        // "rowN" taps row N of section 0; for "row3", mid(3) gives "3". An unknown key leaves
        // target null and reads as "hidden".
        if (entry.startsWith("row"))
            target = menu_->tableView()->cellForRow(kit::IndexPath::forRow(entry.mid(3).toInt(), 0));
        else if (entry == "设置")
            target = menu_->settingButton();
        else if (entry == "客服")
            target = menu_->severButton();
        else if (entry == "login")
            target = header()->loginButton();
        else if (entry == "edit")
            target = header()->editingInfo();
        else if (entry == "live")
            target = header()->liveButton();
        if (!target || target->isViewHidden())
            return "hidden";
        kit::Touch::tap(target);
        kit::Clock::advance(0.1);
        // Replies come on real time: wait until something shows.
        waitUntil([&] { return !shown().isEmpty(); }, 10);
        // The wait's result is ignored: past its limit, shown() is returned as it is, possibly
        // empty.
        return shown();
    }

    std::unique_ptr<FakeScreens> fakes_;
};

TEST_F(MenuEntriesTest, EveryEntryOpensItsScreenOrSaysWhyNotByAccountState)
{
    struct Case {
        const char* entry;
        QString guest, social, user, host;
    };
    const QString login = "请先登录", phone = "请先绑定手机号";
    // Each case holds the expected shown() text for states 0 to 3, in the order guest, social,
    // user, host.
    const QList<Case> cases{
        {"row0", login, phone, "nav:wallet", "nav:wallet"},
        {"row1", login, phone, "nav:KTQianDaoViewController", "nav:KTQianDaoViewController"},
        {"row2", login, phone, "nav:KTDengjiViewController", "nav:KTDengjiViewController"},
        {"row3", "share", "share", "share", "share"},
        {"row4", "nav:kaihu", "nav:kaihu", "nav:kaihu", "nav:kaihu"},
        {"设置", "nav:KTShezhiViewController", "nav:KTShezhiViewController", "nav:KTShezhiViewController",
         "nav:KTShezhiViewController"},
        {"客服", login, "nav:service", "nav:service", "nav:service"},
        {"login", "nav:KTLoginController", "hidden", "hidden", "hidden"},
        {"edit", "hidden", "nav:KTInfoController", "nav:KTInfoController", "nav:KTInfoController"},
        {"live", login, "nav:KTAttestationViewController", "nav:KTAttestationViewController",
         "KTWelcomeLiveController"},
    };
    launch(loggedIn("13800000001"));
    fakeOthers();
    // Stored accounts are swapped without relaunching, so each entry must read the account at the
    // moment of the tap.
    for (int state = 0; state < 4; ++state) {
        switch (state) {
        // State 0 stores a type "1" record and state 1 a type "3" record. States 2 and 3 store two
        // different logged-in sample accounts.
        case 0: KTAccountTool::saveAccount(ofType("1")); break;
        case 1: KTAccountTool::saveAccount(ofType("3")); break;
        case 2: KTAccountTool::saveAccount(loggedIn("13800000001")); break;
        default: KTAccountTool::saveAccount(loggedIn("13800000002")); break;
        }
        for (const Case& c : cases) {
            // Picks the column that matches the state index.
            const QString expected = QList<QString>{c.guest, c.social, c.user, c.host}[state];
            SCOPED_TRACE(QString("%1 in state %2").arg(c.entry).arg(state).toStdString());
            EXPECT_EQ(tap(c.entry), expected);
            closeAll();
        }
    }
}

TEST_F(MenuEntriesTest, SharePanelOffersTheInstalledClientsAndSharesAfterTheLift)
{
    struct Case {
        bool wechat, qq;
        QList<int> tags;
    };
    // Tag 100 is always offered. WeChat adds 101 and 102, and QQ adds 104 and 105, in that order.
    const QList<Case> cases{{false, false, {100}},
                            {true, false, {100, 101, 102}},
                            {false, true, {100, 104, 105}},
                            {true, true, {100, 101, 102, 104, 105}}};
    launch(loggedIn("13800000001"));
    fakeOthers();
    const QSizeF screen = kit::Screen::mainSize();
    // Three buttons of side u fill a row with four 40-point gaps. For a 375 by 667 screen, u is
    // 215/3 ≈ 71.67; the two rows and their gap take 2u + 40 ≈ 183.33, so v ≈ 241.83 centers them
    // vertically.
    const double u = (screen.width() - 160) / 3;
    const double v = (screen.height() - (2 * u + 40)) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("wechat %1 qq %2").arg(c.wechat).arg(c.qq).toStdString());
        kit::ShareClient::reset();
        kit::ShareClient::setClientInstalled(kit::ShareClient::Platform::WeChat, c.wechat);
        kit::ShareClient::setClientInstalled(kit::ShareClient::Platform::QQ, c.qq);
        ASSERT_EQ(tap("row3"), "share");
        KTShareView* panel = delegate_->window()->findChild<KTShareView*>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->frame(), kit::Screen::mainBounds());
        kit::Clock::advance(1.0); // every button has landed
        QList<int> tags;
        const QList<KTShareButton*> buttons = panel->buttons();
        for (int k = 0; k < buttons.size(); ++k) {
            tags << buttons[k]->tag();
            // Button k sits in column k % 3 and row k / 3. For k = 4 that is column 1, row 1, at x
            // = 80 + u and y = v + u + 40.
            EXPECT_EQ(buttons[k]->frame(), QRectF(40 + (k % 3) * (u + 40), v + (k / 3) * (u + 40), u, u));
            // Once landed, the animated frame matches the model frame.
            EXPECT_EQ(buttons[k]->presentationFrame(), buttons[k]->frame());
            EXPECT_FALSE(buttons[k]->backgroundImage().isNull()) << buttons[k]->tag();
        }
        EXPECT_EQ(tags, c.tags);
        closeAll();
    }

    // A tap on a target lifts the buttons, removes the panel and shares 0.5 s later.
    kit::ShareClient::reset();
    kit::ShareClient::setClientInstalled(kit::ShareClient::Platform::WeChat, true);
    ASSERT_EQ(tap("row3"), "share");
    QPointer<KTShareView> panel = delegate_->window()->findChild<KTShareView*>();
    kit::Clock::advance(1.0);
    kit::Touch::tap(panel->buttons().value(2)); // "发朋友圈"
    // 0.4 seconds falls before the 0.5-second delay and 0.6 after it, bracketing the moment of the
    // share.
    kit::Clock::advance(0.4);
    EXPECT_TRUE(kit::ShareClient::shares().isEmpty());
    kit::Clock::advance(0.2);
    ASSERT_EQ(kit::ShareClient::shares().size(), 1);
    EXPECT_EQ(kit::ShareClient::shares()[0].platform, kit::ShareClient::Platform::WeChatMoments);
    EXPECT_EQ(kit::ShareClient::shares()[0].text, "Veltora直播-看财经大咖上Veltora直播");
    EXPECT_EQ(kit::ShareClient::shares()[0].imageName, "personal_default");
    kit::Clock::advance(0.5);
    // Flushing deferred deletes lets a panel already scheduled for deletion go, so the QPointer
    // reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());

    // The close image closes without sharing.
    ASSERT_EQ(tap("row3"), "share");
    panel = delegate_->window()->findChild<KTShareView*>();
    kit::Clock::advance(1.0);
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/share-panel.png", "PNG"));
    // The close control is found by its object name "close".
    kit::Touch::tap(testing_support::viewNamed<kit::ImageView>(panel, "close"));
    kit::Clock::advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
    // The single share from the previous step is still the only one recorded.
    EXPECT_EQ(kit::ShareClient::shares().size(), 1);
}

} // namespace
