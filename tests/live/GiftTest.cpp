#include "common/banners/ZXRollView.h"
#include "live/gifts/AnimOperationManager.h"
#include "live/gifts/KTGiftCatalogue.h"
#include "live/gifts/PresentView.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/core/threads/OperationQueue.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/Touch.h"
#include "tests/live/PlayFixture.h"
#include "tests/support/FakeScreens.h"

#include <QDir>
#include <QImage>
#include <functional>
#include <cmath>

TEST(GiftCatalogueTest, TwelveGiftsByTagAndId)
{
    struct Row {
        int tag;
        const char* id;
        const char* name;
        const char* sent;
        const char* shown;
        const char* picture;
    };
    const Row rows[] = {
        {0, "101", "鲜花", "2", "3", "xianhua"},       {1, "102", "点赞", "2", "2", "dianzan"},
        {4, "105", "神算子", "66", "66", "shensuanzi"}, {7, "108", "拉菲", "1800", "1800", "lafei"},
        {9, "110", "财神庇佑", "180", "180", "caishen"}, {11, "112", "法拉利", "1088", "1088", "paoche"},
    };
    ASSERT_EQ(KTGiftCatalogue::count(), 12);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        const auto g = KTGiftCatalogue::giftForTag(r.tag);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->giftid, r.id);
        EXPECT_EQ(g->giftname, QString::fromUtf8(r.name));
        EXPECT_EQ(g->giftprice, r.sent);
        EXPECT_EQ(g->priceShown, r.shown);
        EXPECT_EQ(g->picture, r.picture);
        EXPECT_EQ(KTGiftCatalogue::giftForId(QString(r.id).toLongLong())->tag, r.tag);
    }
    EXPECT_EQ(KTGiftCatalogue::giftForTag(0)->experience, "+30经验值");
    EXPECT_EQ(KTGiftCatalogue::giftForId(102)->receiptWithCount("5"), "5个【点赞】");
    EXPECT_TRUE(KTGiftCatalogue::giftForId(112)->receiptText.isEmpty());
    EXPECT_FALSE(KTGiftCatalogue::giftForTag(12));
    EXPECT_FALSE(KTGiftCatalogue::giftForId(100));
    EXPECT_FALSE(KTGiftCatalogue::giftForId(113));
}

class GiftTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        AnimOperationManager::sharedManager()->resetForTesting();
    }
    void TearDown() override
    {
        for (int i = 0; i < 20
                        && (AnimOperationManager::sharedManager()->queue1()->operationCount()
                            || AnimOperationManager::sharedManager()->queue2()->operationCount());
             ++i) {
            kit::Clock::advance(2.5);
            settle();
        }
        PlayFixture::TearDown();
        AnimOperationManager::sharedManager()->resetForTesting();
    }

    void signIn(const QString& type, const QString& nickname = "小明")
    {
        KTAccount account = KTAccount::accountWithDict(QJsonObject{{"expires", 7200}});
        account.token = "tok-viewer";
        account.type = type;
        account.nickname = nickname;
        KTAccountTool::saveAccount(account);
    }

    KTParentsButton* item(int tag)
    {
        kit::View* page = tag < 8 ? screen->frist() : screen->second();
        for (kit::View* v : page->subviews())
            if (v->tag() == tag)
                return qobject_cast<KTParentsButton*>(v);
        return nullptr;
    }

    PresentView* banner(const QString& text)
    {
        for (kit::View* v : screen->view()->subviews())
            if (auto* b = qobject_cast<PresentView*>(v))
                if (b->giftLabel()->text() == text)
                    return b;
        return nullptr;
    }
};

TEST_F(GiftTest, FullUserSeesTheBalanceAndPicksOneGiftAtATime)
{
    signIn("2");
    openAdmitted();
    kit::Button* money = screen->money();
    ASSERT_NE(money, nullptr);
    ASSERT_TRUE(waitFor([&] { return money->title() == "余额：100"; }));
    EXPECT_FALSE(money->isViewHidden());
    EXPECT_EQ(screen->chargeDiamo(), "100");
    EXPECT_EQ(screen->balance(), "12");
    // The icon and the mark follow the fitted button.
    EXPECT_EQ(screen->diamoImageView()->frame().x(), money->frame().width() + 20);
    EXPECT_EQ(screen->moreLabel()->frame().x(),
              screen->diamoImageView()->frame().x() + screen->diamoImageView()->frame().width() + 5);

    kit::Touch::tap(screen->giftButton());
    kit::Clock::advance(0.6);
    EXPECT_EQ(screen->giftBg()->frame(), QRectF(0, 667 - 280, 375, 280));
    EXPECT_EQ(screen->bottomBtnsBg()->frame().y(), 667);
    EXPECT_TRUE(screen->chatTableView()->isViewHidden());
    EXPECT_FALSE(screen->songchu()->isEnabled());
    // Its bar picture is drawn at the button's size.
    EXPECT_EQ(screen->songchu()->backgroundImage().size(), QSizeF(60, 30));

    // Two rows of four, then one row of four.
    EXPECT_EQ(screen->frist()->subviews().size(), 8);
    EXPECT_EQ(screen->second()->subviews().size(), 4);
    EXPECT_EQ(item(5)->frame(), QRectF(375 / 4.0, 125, 375 / 4.0, 125));
    EXPECT_EQ(item(10)->frame(), QRectF(2 * 375 / 4.0, 0, 375 / 4.0, 125));
    EXPECT_EQ(item(0)->labelText(), "3");
    EXPECT_EQ(item(0)->jingyan(), "+30经验值");

    int posted = 0;
    const auto observer = kit::NotificationCenter::defaultCenter().observe(
        QStringLiteral("RECEIVEGIFT"), screen, [&](const kit::Notification&) { ++posted; });
    screen->fashionButtonPressed(item(0));
    screen->fashionButtonPressed(item(9));
    EXPECT_FALSE(item(0)->isMarked());
    EXPECT_TRUE(item(9)->isMarked());
    EXPECT_EQ(screen->selectedButton(), item(9));
    EXPECT_TRUE(screen->songchu()->isEnabled());
    EXPECT_EQ(posted, 2);
    kit::NotificationCenter::defaultCenter().remove(observer);

    // A tap on the room closes the panel and disables sending; reopening
    // clears the old mark but keeps the choice.
    screen->commentTableViewTouchInSide();
    kit::Clock::advance(0.6);
    EXPECT_EQ(screen->giftBg()->frame().y(), 667);
    EXPECT_FALSE(screen->songchu()->isEnabled());
    screen->gift();
    EXPECT_FALSE(item(9)->isMarked());
    EXPECT_EQ(screen->selectedButton(), item(9));
}

TEST_F(GiftTest, GuestsAndUnboundAccountsCannotSend)
{
    struct Case {
        const char* type;
        const char* message;
    };
    for (const Case& c : {Case{"1", "游客不能发送礼物"}, Case{"3", "请先绑定手机"}}) {
        SCOPED_TRACE(c.type);
        signIn(c.type);
        const int balanceRequests = api.requestCount("Api/User/getbalance");
        openAdmitted();
        // No balance controls and no balance request.
        EXPECT_TRUE(screen->money()->isViewHidden());
        EXPECT_FALSE(screen->money()->isEnabled());
        EXPECT_TRUE(screen->diamoImageView()->isViewHidden());
        EXPECT_TRUE(screen->moreLabel()->isViewHidden());

        screen->gift();
        kit::Clock::advance(0.6);
        screen->fashionButtonPressed(item(1));
        kit::Touch::tap(screen->songchu());
        EXPECT_TRUE(hudTexts().contains(QString::fromUtf8(c.message))) << hudTexts().join(",").toStdString();
        settle();
        EXPECT_TRUE(server.framesOfType("gifts").isEmpty());
        EXPECT_EQ(api.requestCount("Api/User/getbalance"), balanceRequests);
        screen->buttonPressed();
        ASSERT_TRUE(dismissed());
        kit::Clock::advance(1.0);
    }
}

TEST_F(GiftTest, SentGiftGoesOutAsOneBinaryFrameAndComesBackAsABanner)
{
    signIn("2");
    openAdmitted();
    ASSERT_TRUE(waitFor([&] { return screen->money()->title() == "余额：100"; }));
    screen->gift();
    kit::Clock::advance(0.6);
    screen->fashionButtonPressed(item(1));
    kit::Touch::tap(screen->songchu());

    ASSERT_TRUE(waitFor([&] { return server.framesOfType("gifts").size() == 1; }));
    const auto frame = server.framesOfType("gifts").first();
    EXPECT_TRUE(frame.binary);
    const QJsonObject expected{{"type", "gifts"},  {"touserid", "r1"},   {"webcastid", "w-77"}, {"webcastkey", "1"},
                               {"giftid", "102"},  {"giftprice", "2"},   {"giftname", "点赞"},  {"xznum", "1"}};
    EXPECT_EQ(frame.object, expected);
    // The panel stays open and ready for another.
    EXPECT_TRUE(screen->songchu()->isEnabled());

    // The room's broadcast: the sender's own balance, then the banner in the
    // lane of its user id ("u1" reads as no number: the even lane).
    ASSERT_TRUE(waitStepping([&] { return banner("送了1个【点赞】") != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return screen->money()->title() == "余额：98"; }));
    EXPECT_EQ(screen->chargeDiamo(), "98");
    PresentView* b = banner("送了1个【点赞】");
    EXPECT_EQ(b->nameLabel()->text(), "小明");
    EXPECT_FALSE(b->giftImageView()->image().isNull());
    EXPECT_TRUE(b->headImageView()->image().isNull());
    EXPECT_EQ(b->frame().y(), 240);

    // A second send while it shows counts up on the same banner.
    kit::Touch::tap(screen->songchu());
    ASSERT_TRUE(waitStepping([&] { return b->skLabel()->text() == "X 2"; }));
    EXPECT_TRUE(waitFor([&] { return screen->money()->title() == "余额：96"; }));
    kit::Clock::advance(2.1);
    EXPECT_EQ(banner("送了1个【点赞】"), nullptr);
}

// The flower goes out at the catalogue's price "2" although its item shows
// "3"; the room charges its own price for the gift id.
TEST_F(GiftTest, TheFlowerGoesOutAtTheCataloguePriceAndTheRoomChargesItsOwn)
{
    signIn("2");
    openAdmitted();
    ASSERT_TRUE(waitFor([&] { return screen->money()->title() == "余额：100"; }));
    screen->gift();
    kit::Clock::advance(0.6);
    screen->fashionButtonPressed(item(0));
    kit::Touch::tap(screen->songchu());

    ASSERT_TRUE(waitFor([&] { return server.framesOfType("gifts").size() == 1; }));
    const QJsonObject frame = server.framesOfType("gifts").first().object;
    for (const auto& [key, value] : {std::pair{"giftid", "101"}, std::pair{"giftprice", "2"},
                                     std::pair{"giftname", "鲜花"}, std::pair{"webcastkey", "1"},
                                     std::pair{"xznum", "1"}})
        EXPECT_EQ(frame.value(key).toString(), QString::fromUtf8(value)) << key;
    EXPECT_TRUE(waitFor([&] { return screen->money()->title() == "余额：97"; }));
}

// The pages roll on while a gift is chosen: the mark stays on the chosen
// gift, and that gift is what goes out. A finger held on an item keeps the
// pages still, and the item under it is the one chosen.
TEST_F(GiftTest, RollingPagesKeepTheChosenGiftAndSendIt)
{
    signIn("2");
    openAdmitted();
    screen->gift();
    kit::Clock::advance(0.6);
    ZXRollView* pager = screen->rollViewColor();
    kit::Touch::tap(item(0));
    ASSERT_EQ(screen->selectedButton(), item(0));
    kit::Clock::advance(3.5);
    ASSERT_EQ(pager->currentPage(), 1);
    auto marked = [&] {
        QList<int> tags;
        for (int t = 0; t < 12; ++t)
            if (item(t)->isMarked())
                tags << t;
        return tags;
    };
    EXPECT_EQ(marked(), QList<int>{0});
    kit::Touch::tap(screen->songchu());
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("gifts").size() == 1; }));
    EXPECT_EQ(server.framesOfType("gifts").last().object.value("giftid").toString(), "101");

    // Held down on an item of the second page across several intervals.
    const QPointF centre = item(10)->bounds().center();
    kit::Touch::down(item(10), centre);
    kit::Clock::advance(10.0);
    EXPECT_EQ(pager->currentPage(), 1);
    kit::Touch::up(item(10), centre);
    EXPECT_EQ(marked(), QList<int>{10});
    kit::Touch::tap(screen->songchu());
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("gifts").size() == 2; }));
    EXPECT_EQ(server.framesOfType("gifts").last().object.value("giftid").toString(), "111");

    // A drag from the empty part of the second page, released between the
    // pages: the pages come to rest on one, the choice unchanged.
    const QPointF from = item(9)->mapTo(pager, item(9)->bounds().center()) + QPointF(0, 80);
    kit::Touch::down(pager, from);
    for (int i = 1; i <= 10; ++i) {
        kit::Clock::advance(1.0 / 60);
        kit::Touch::move(pager, from + QPointF(15.0 * i, 0));
    }
    kit::Clock::advance(0.5);
    kit::Touch::up(pager, from + QPointF(150, 0));
    kit::Clock::advance(1.0);
    const double x = pager->scrollView()->contentOffset().x();
    EXPECT_NEAR(x, 375 * std::round(x / 375), 0.01);
    EXPECT_EQ(marked(), QList<int>{10});
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    screen->view()->grab().save(QStringLiteral(VELTORA_SCREENSHOT_DIR "/gift_panel_after_drag.png"), "PNG");
}

// Ten quick flowers: the banner counts ten, the server takes ten times the
// price the item shows, and the balance shown is what the server holds.
TEST_F(GiftTest, TenQuickFlowersCostTenTimesTheShownPrice)
{
    signIn("2");
    openAdmitted();
    ASSERT_TRUE(waitFor([&] { return screen->money()->title() == "余额：100"; }));
    screen->gift();
    kit::Clock::advance(0.6);
    kit::Touch::tap(item(0));
    const int shownPrice = item(0)->labelText().toInt();
    for (int i = 0; i < 10; ++i)
        kit::Touch::tap(screen->songchu());
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("gifts").size() == 10; }));
    ASSERT_TRUE(waitStepping([&] {
        PresentView* b = banner("送了1个【鲜花】");
        return b && b->skLabel()->text() == "X 10";
    }));
    const int charged = 100 - int(server.balanceOf("tok-viewer"));
    EXPECT_EQ(charged, 10 * shownPrice);
    EXPECT_TRUE(waitFor([&] { return screen->money()->title() == QStringLiteral("余额：%1").arg(100 - charged); }))
        << screen->money()->title().toStdString();
    settle();
    EXPECT_EQ(screen->money()->title(), QStringLiteral("余额：%1").arg(100 - charged));
}

TEST_F(GiftTest, TheRoomRefusesAGiftBeyondTheBalance)
{
    signIn("2");
    openAdmitted();
    screen->gift();
    kit::Clock::advance(0.6);
    screen->fashionButtonPressed(item(7)); // 1800 diamonds
    kit::Touch::tap(screen->songchu());
    EXPECT_TRUE(waitForAlert("亲！你的钻石不够了哟，请及时购买。"));
    EXPECT_EQ(alert()->alertTitle(), "温馨提示");
}

TEST_F(GiftTest, TheSportsCarDrivesAcrossInsteadOfABanner)
{
    signIn("2");
    openAdmitted();
    const int before = int(screen->view()->subviews().size());
    screen->receiveLiwu(QJsonObject{{"type", "gifts"}, {"code", "11"}, {"giftid", "112"}, {"count", "1"},
                                    {"nickname", "老王"}, {"frmuserid", "5"}, {"headimg", ""},
                                    {"veltoramoney", "3"}});
    ASSERT_EQ(int(screen->view()->subviews().size()), before + 1);
    kit::View* car = screen->view()->subviews().last();
    auto* label = qobject_cast<kit::Label*>(car->subviews().value(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "老王 送了一辆法拉利");
    EXPECT_EQ(car->frame(), QRectF(375 / 2.0 - 75, 200, 210, 105));
    // Somebody else's gift leaves the own balance alone.
    EXPECT_NE(screen->money()->title(), "余额：3");
    QPointer<kit::View> c(car);
    kit::Clock::advance(5.2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(AnimOperationManager::sharedManager()->queue1()->operationCount(), 0);
}

TEST_F(GiftTest, ANamesakesGiftDoesNotOverwriteTheOwnBalance)
{
    signIn("2");
    openAdmitted();
    ASSERT_TRUE(waitFor([&] { return screen->money()->title() == "余额：100"; }));
    const int asked = api.requestCount("Api/User/getbalance");
    // Another viewer called 小明 sends a flower; his balance is 3.
    screen->receiveLiwu(QJsonObject{{"type", "gifts"}, {"code", "11"}, {"giftid", "101"}, {"count", "1"},
                                    {"nickname", "小明"}, {"frmuserid", "9"}, {"headimg", ""},
                                    {"veltoramoney", "3"}});
    ASSERT_TRUE(waitFor([&] { return api.requestCount("Api/User/getbalance") == asked + 1; }));
    settle();
    EXPECT_EQ(screen->money()->title(), "余额：100");
}

TEST_F(GiftTest, TheBalanceButtonOpensTheWalletInANavigationController)
{
    FakeScreens fakes;
    fakes.name(ScreenFactory::Screen::Wallet, "wallet");
    signIn("2");
    openAdmitted();
    ASSERT_TRUE(waitFor([&] { return screen->money()->title() == "余额：100"; }));
    screen->gift();
    kit::Clock::advance(0.6);
    kit::Touch::tap(screen->money());
    auto* nav = qobject_cast<kit::NavigationController*>(screen->presentedViewController());
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->viewControllers().value(0)->objectName(), "wallet");
    EXPECT_FALSE(screen->isTransitioning()); // not animated
    screen->dismissViewController(false);
    kit::Clock::advance(1.0);
}

// A slow drag from the second page past the middle towards the first: the
// pager moves the pages between its slots under the finger, yet the drag
// ends where the finger lifts, the pages come to rest on the first, and a
// tap where the flower shows chooses the flower.
TEST_F(GiftTest, ADragAcrossTheWrapComesToRestAndATapChoosesWhatShows)
{
    signIn("2");
    openAdmitted();
    screen->gift();
    kit::Clock::advance(0.6);
    ZXRollView* pager = screen->rollViewColor();
    kit::Clock::advance(3.5);
    ASSERT_EQ(pager->currentPage(), 1);
    const QPointF from(330, 180); // the empty row under the second page's gifts
    kit::Touch::down(pager, from);
    for (int i = 1; i <= 59; ++i) {
        kit::Clock::advance(0.03);
        kit::Touch::move(pager, from - QPointF(4.0 * i, 0));
    }
    kit::Touch::up(pager, from - QPointF(236, 0));
    kit::Clock::advance(1.0);
    EXPECT_FALSE(pager->scrollView()->isDragging());
    EXPECT_EQ(pager->scrollView()->contentOffset().x(), 375);
    EXPECT_EQ(pager->currentPage(), 0);
    kit::Touch::tap(pager, item(0)->mapTo(pager, item(0)->bounds().center()));
    EXPECT_EQ(screen->selectedButton(), item(0));
}

// The balance line: the balance button, then the diamond icon half its
// first height and the " > " mark, all on one line, the icon and the mark
// drawn after the button's title.
TEST_F(GiftTest, TheBalanceLineShowsTheDiamondAndTheMarkAfterTheBalance)
{
    signIn("2");
    openAdmitted();
    kit::Button* money = screen->money();
    ASSERT_TRUE(waitFor([&] { return money->title() == "余额：100"; }));
    kit::ImageView* icon = screen->diamoImageView();
    kit::Label* mark = screen->moreLabel();
    EXPECT_EQ(icon->frame().size(), QSizeF(17, 17));
    EXPECT_EQ(icon->frame().y(), 34 / 4.0);
    EXPECT_EQ(mark->frame().size(), QSizeF(34 * 2 / 3.0, 34 * 2 / 3.0));
    EXPECT_EQ(mark->text(), " > ");
    EXPECT_GT(icon->frame().left(), money->frame().right());
    EXPECT_GT(mark->frame().left(), icon->frame().right());
    EXPECT_DOUBLE_EQ(money->frame().center().y(), icon->frame().center().y());
    EXPECT_DOUBLE_EQ(mark->frame().center().y(), icon->frame().center().y());
    EXPECT_GE(mark->frame().width(), kit::Label::measure(mark->text(), mark->font()).width());

    // Drawn: the diamond's blue and the mark's white right of the title.
    screen->gift();
    kit::Clock::advance(0.6);
    const QImage shown = screen->view()->grab().toImage();
    auto count = [&](kit::View* v, double dx, const std::function<bool(QColor)>& is) {
        const QRect r = v->convertRectToView(v->bounds(), screen->view()).translated(dx, 0).toRect();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += is(shown.pixelColor(x, y));
        return n;
    };
    auto blue = [](QColor c) { return c.blue() > 180 && c.red() < 150; };
    auto white = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    EXPECT_GT(count(icon, 0, blue), 20);
    EXPECT_GT(count(mark, 0, white), count(mark, mark->frame().width() + 10, white) + 5);
}
