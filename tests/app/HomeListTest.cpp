#include "common/helpers/HUDHelper.h"
#include "common/banners/JXBaner.h"
#include "platform/ui/controls/Label.h"
#include "content/home/KTHomeBaseCell.h"
#include "content/home/KTHomeBaseRightCell.h"
#include "content/home/KTHotController.h"
#include "content/home/KTStockController.h"
#include "live/room/KTPlayController.h"
#include "platform/ui/graphics/VectorImage.h"
#include "platform/ui/graphics/Image.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "tests/app/HomeFixture.h"

#include <memory>

#include "ResourcesDir.h"

using testing_support::waitUntil;

namespace {

class HomeListTest : public HomeFixture {
protected:
    // Each call replaces window_, so a second show drops the earlier window and its list. The loop
    // in the five-values test does this once per case, through listWithRooms.
    template <class List>
    List* show()
    {
        auto* list = new List;
        window_ = std::make_unique<kit::Window>();
        window_->setRootViewController(list);
        window_->makeKeyAndVisible();
        kit::Clock::advance(0.05); // the list is on screen: the header's first refresh runs
        return list;
    }
    void TearDown() override
    {
        // Transitions, moves and messages under way finish before their
        // views go.
        kit::Clock::advance(2.0);
        window_.reset();
        HomeFixture::TearDown();
    }
    // Every reply already on its way has been handled.
    static void settle() { EXPECT_TRUE(testing_support::httpSettled()); }

    // Set by show. Tests also look up the progress HUD on window_.get().
    std::unique_ptr<kit::Window> window_;
};

// Counts the tiles marked as fillers. After three pages of 8, 14 and 20 tiles, the category test
// expects 2.
int fillerCount(const QList<KTPlayModel>& tiles)
{
    return int(std::count_if(tiles.begin(), tiles.end(), [](const KTPlayModel& m) { return m.isFiller(); }));
}

TEST_F(HomeListTest, CategoryPagesGetFillersAndARefreshStartsThePagesAgain)
{
    auto* list = show<KTStockController>();
    // Two requests are needed, not one: the first page is asked for both at set-up and by the
    // header's first refresh, before the 8 tiles land.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) >= 2 && list->bases().size() == 8; }));
    settle();
    // Set-up and the header's first refresh both ask for page 1 of type "1".
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1"}));
    EXPECT_EQ(standin_.api().requests(ClassPath).first().param("type"), "1");
    EXPECT_EQ(standin_.api().requests(ClassPath).first().param("accesstoken"), "home-token");
    EXPECT_TRUE(list->bases().last().isFiller());

    // The next page is appended after the first page's tiles, 8 + 6 = 14, so the first page's
    // filler stays at index 7.
    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 14; }));
    EXPECT_TRUE(list->bases().at(7).isFiller()); // stays where the first page left it
    EXPECT_EQ(list->bases().at(8).roomtitle, "t1p2-0");
    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 20; }));
    EXPECT_EQ(fillerCount(list->bases()), 2);
    // stockIndex follows the last page that arrived. It is 3 here, and it stays 1 in the test
    // where page 2 brings nothing.
    EXPECT_EQ(list->stockIndex(), 3);

    // A refresh replaces the tiles instead of appending, back to the first page's 8. The following
    // load-more then asks for page 2 again, not page 4.
    list->loadNewJokes();
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 8; }));
    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) == 6; }));
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1", "2", "3", "1", "2"}));

    // A category list shows only its own rooms: no recommended rooms, no banners.
    EXPECT_EQ(standin_.api().requestCount(HotPath), 0);
    EXPECT_EQ(standin_.api().requestCount(SlidePath), 0);
    EXPECT_EQ(list->headerType(), 1);
}

TEST_F(HomeListTest, EmptyLaterPageAddsNothingAndTheNextPullAsksForThePageAfterIt)
{
    // Only page 1 gets rooms (4, which make 4 tiles with no filler). The later pages are the ones
    // expected to come back empty.
    pageCounts = {{1, 4}};
    auto* list = show<KTStockController>();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) >= 2 && list->bases().size() == 4; }));
    settle();
    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) == 3; }));
    settle();
    // The empty page 2 left the 4 tiles as they were.
    EXPECT_EQ(list->bases().size(), 4);
    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) == 4; }));
    // The empty page still moved the list on: the requests were 1, 1, 2 and now 3.
    EXPECT_EQ(pagesAsked().last(), "3");
}

TEST_F(HomeListTest, ALoadMoreThatBringsNoPageIsAskedForAgain)
{
    auto* list = show<KTStockController>();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) >= 2 && list->bases().size() == 8; }));
    settle();
    const struct {
        const char* name;
        standin::ScriptedReply reply;
    } cases[] = {
        {"refused", standin::ScriptedReply::raw(200, "application/json", R"({"code":300})")},
        {"failed", standin::ScriptedReply::raw(500, "text/html", "<html>")},
    };
    // The two first-page requests made before the loop; each case adds exactly one.
    int asked = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.api().script(ClassPath, c.reply);
        list->loadMoreJokes();
        ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) == asked + 1; }));
        settle(); // the answer has been taken
        // Neither a refused code nor a server error changes the tiles or the page index, so the
        // next pull asks for page 2 again.
        EXPECT_EQ(list->bases().size(), 8);
        EXPECT_EQ(list->stockIndex(), 1);
        ++asked;
    }
    list->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 14; }));
    // Page 2 is asked three times (refused, failed, then served), which is why the list only now
    // grows to 14.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1", "2", "2", "2"}));
}

TEST_F(HomeListTest, HotListShowsRecommendedRoomsUnderTheBannerAndItsLoadMoreOnlyStops)
{
    // 7 recommended rooms give 8 tiles, as an odd room count ends in a filler in these lists.
    hotCount = 7;
    auto* list = show<KTHotController>();
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 8; }));
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(SlidePath) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return list->baner()->baner()->baners().size() == 3; }));
    settle();
    // The hot list takes its rooms from HotPath and its banners from SlidePath, never from the
    // category path.
    EXPECT_EQ(standin_.api().requestCount(ClassPath), 0);
    // Recorded so the footer's spin can be shown to send no further recommended-room request.
    const int hotRequests = standin_.api().requestCount(HotPath);

    // The footer starts (as at the end of the list), spins, and stops 2.0 s later.
    list->loadMoreFooter()->beginRefreshing();
    EXPECT_EQ(list->loadMoreFooter()->actionCount(), 1);
    EXPECT_TRUE(list->isFooterRefreshing());
    kit::Clock::advance(1.9);
    EXPECT_TRUE(list->isFooterRefreshing());
    kit::Clock::advance(0.2);
    EXPECT_FALSE(list->isFooterRefreshing());
    settle();
    EXPECT_EQ(standin_.api().requestCount(HotPath), hotRequests);
    EXPECT_EQ(list->bases().size(), 8);
    // The banner header sits in the grid's first 160 points.
    EXPECT_EQ(list->baner()->frame().height(), 160);
}

// The banner strip reads every banner's picture once it has the banners, at
// the size it shows them, so turning to a banner finds its picture at hand
// instead of showing the placeholder while it loads.
TEST_F(HomeListTest, TheBannerStripReadsItsPicturesBeforeTurningToThem)
{
    // The strip is built on its own, at the 375 × 160 size the hot list gives its banner header.
    JXBaner strip(QRectF(0, 0, 375, 160));
    QVariantList banners;
    QStringList urls;
    for (int i = 1; i <= 3; ++i) {
        urls << standin_.apiBaseUrl() + QString("static/banner/%1.jpg").arg(i);
        banners << QVariantMap{{"imageurl", urls.last()}, {"navtype", ""}, {"adurl", ""}, {"roomid", ""}, {"adtype", "1"}};
    }
    strip.setBanerArray(banners);
    for (int i = 1; i <= 3; ++i) {
        const QString path = QString("static/banner/%1.jpg").arg(i);
        // Each picture is fetched once, before any turn to it.
        ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == 1; })) << path.toStdString();
    }
    kit::ImageCache* cache = kit::ImageViewLoading::loader()->cache();
    // The cache lookup takes a pixel size, so it must match the strip's points times the screen
    // scale. At scale 2, for example, that is 750 × 320.
    const QSize shown = (QSizeF(375, 160) * kit::Screen::scale()).toSize();
    for (const QString& url : urls)
        ASSERT_TRUE(waitUntil([&] { return !cache->imageFromMemory(url, shown).isNull(); })) << url.toStdString();
    settle();
}

TEST_F(HomeListTest, TileCellsByPosition)
{
    pageCounts[1] = 0; // the list's own first replies bring no rooms...
    auto* list = show<KTStockController>();
    // ...and land before the tiles are set by hand (setLists appends).
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) >= 2 && !list->isHeaderRefreshing(); }));
    settle();
    ASSERT_TRUE(list->bases().isEmpty());
    // With no rooms from the server, the 3 hand-set rooms plus one filler make items 0 to 3.
    list->setLists(KTPlayModel::schema().listFromJson(rooms("x", 3)));
    kit::CollectionView* grid = list->collectionView();
    struct Case {
        int item;
        bool leftColumn;
        double pictureX;
    } cases[] = {{0, true, 5}, {1, false, 2.5}, {2, true, 5}, {3, false, 2.5}};
    for (const Case& c : cases) {
        kit::CollectionViewCell* raw = list->cellForItem(grid, kit::IndexPath::forItem(c.item, 0));
        auto* cell = qobject_cast<KTHomeBaseCell*>(raw);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(qobject_cast<KTHomeBaseRightCell*>(raw) != nullptr, c.leftColumn) << c.item;
        EXPECT_EQ(cell->reuseIdentifier(), c.leftColumn ? "CellRight" : "Cell");
        // The frame is set by hand to half of a 375-point width by 180, so layout gives a
        // 155-point picture with the caption starting right under it.
        cell->setFrame(QRectF(0, 0, 187.5, 180));
        cell->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(cell->iconImageView()->frame().x(), c.pictureX) << c.item;
        EXPECT_DOUBLE_EQ(cell->iconImageView()->frame().height(), 155);
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().y(), 155);
    }
    // The filler shows an empty caption.
    auto* filler = qobject_cast<KTHomeBaseCell*>(list->cellForItem(grid, kit::IndexPath::forItem(3, 0)));
    EXPECT_TRUE(filler->titleLabel()->text().isEmpty());
}

class OpenRoomTest : public HomeListTest {
protected:
    // Uses EXPECT rather than ASSERT, so a timed-out wait is recorded and the list is still
    // returned to the caller.
    KTStockController* listWithRooms(int count)
    {
        pageCounts = {{1, count}};
        auto* list = show<KTStockController>();
        EXPECT_TRUE(waitUntil([&] { return standin_.api().requestCount(ClassPath) >= 2 && !list->bases().isEmpty(); }));
        settle();
        return list;
    }
    // Calls the selection callback directly and skips touch handling. The drag test goes through
    // kit::Touch instead.
    void tap(KTStockController* list, int item)
    {
        list->collectionViewDidSelectItemAtIndexPath(list->collectionView(), kit::IndexPath::forItem(item, 0));
    }
    static QJsonObject stream()
    {
        return QJsonObject{{"id", "s1"}, {"hub", "live"}, {"title", "room-a"},
                           {"hosts", QJsonObject{{"play", QJsonObject{{"rtmp", "127.0.0.1:1935"}}}}}};
    }
};

TEST_F(OpenRoomTest, TapPresentsTheViewerWithTheFiveValuesOfTheReply)
{
    struct Case {
        QJsonValue foucus;
        QString focus;
    } cases[] = {{1, "1"}, {0, "0"}, {2, "2"}, {"1", "1"}, {QJsonValue::Undefined, "0"}};
    for (const Case& c : cases) {
        roomReply = QJsonObject{{"code", 200}, {"result", stream()}, {"nickname", "<b>Host</b>"},
                                {"headimage", "http://127.0.0.1/h.png"}};
        if (!c.foucus.isUndefined())
            roomReply.insert("foucus", c.foucus);
        // Cleared each case, so exactly one room request is counted for each new list.
        standin_.api().clearLog();
        auto* list = listWithRooms(3);
        tap(list, 1);
        ASSERT_TRUE(waitUntil([&] { return list->presentedViewController() != nullptr; }));
        // Lets the presentation finish before the viewer's values are read.
        kit::Clock::advance(1.0);
        auto* player = qobject_cast<KTPlayController*>(list->presentedViewController());
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->url(), QUrl("rtmp://127.0.0.1:1935/live/room-a"));
        EXPECT_EQ(player->roomid(), "t1p1-room1");
        EXPECT_EQ(player->focus(), c.focus);
        EXPECT_EQ(player->nickname(), "<b>Host</b>");
        EXPECT_EQ(player->headimage(), "http://127.0.0.1/h.png");
        const auto asked = standin_.api().requests(RoomPath);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().param("roomid"), "t1p1-room1");
        EXPECT_EQ(asked.first().param("accesstoken"), "home-token");
    }
}

// The room's cover starts drawing at the tap, off the main thread, and the
// room shows that drawing.
TEST_F(OpenRoomTest, TheRoomShowsTheCoverDrawnSinceTheTap)
{
    // Sets the image search path for this test only. The destructor clears it even when an ASSERT
    // leaves the test early.
    struct Resources {
        Resources() { kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)}); }
        ~Resources() { kit::Image::setSearchPaths({}); }
    } resources;
    roomReply = QJsonObject{{"code", 200}, {"result", stream()}, {"foucus", 0}};
    auto* list = listWithRooms(1);
    const int drawings = kit::VectorImage::drawingsStarted();
    tap(list, 0);
    // The drawing starts at the tap itself, before any reply and before the viewer is shown.
    EXPECT_EQ(kit::VectorImage::drawingsStarted(), drawings + 1);
    ASSERT_TRUE(waitUntil([&] { return list->presentedViewController() != nullptr; }));
    auto* player = qobject_cast<KTPlayController*>(list->presentedViewController());
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->isCoverShown());
    kit::ImageView* cover = player->huancongImageView();
    ASSERT_TRUE(waitUntil([&] { return !cover->image().isNull(); }));
    EXPECT_EQ(cover->image().size(), QSizeF(375, 667));
    // Still one more than before the tap: the shown cover is the drawing the tap started, and no
    // second drawing was begun.
    EXPECT_EQ(kit::VectorImage::drawingsStarted(), drawings + 1);
}

TEST_F(OpenRoomTest, FillerTapAndSecondTapsOpenNothingMore)
{
    roomReply = QJsonObject{{"code", 200}, {"result", stream()}, {"foucus", 0}};
    auto* list = listWithRooms(3);
    ASSERT_EQ(list->bases().size(), 4);
    tap(list, 3); // the filler
    settle();
    EXPECT_EQ(standin_.api().requestCount(RoomPath), 0);

    // Holds the next room reply, so the second tap lands while the first request is still open.
    standin_.api().script(RoomPath, standin::ScriptedReply::held());
    tap(list, 0);
    tap(list, 2); // while the first request runs
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(RoomPath) == 1; }));
    EXPECT_EQ(standin_.api().release(RoomPath), 1);
    ASSERT_TRUE(waitUntil([&] { return list->presentedViewController() != nullptr; }));
    kit::ViewController* viewer = list->presentedViewController();
    tap(list, 0); // while the viewer is up
    settle();
    // Neither the tap during the request nor the tap with the viewer up sent a request or replaced
    // the viewer.
    EXPECT_EQ(standin_.api().requestCount(RoomPath), 1);
    EXPECT_EQ(list->presentedViewController(), viewer);
}

// A finger that travels across a tile is a drag, not a tap: only a tap
// opens the room.
TEST_F(OpenRoomTest, ADragAcrossATileOpensNothingATapOpensIt)
{
    roomReply = QJsonObject{{"code", 200}, {"result", stream()}, {"foucus", 0}};
    auto* list = listWithRooms(3);
    kit::CollectionViewCell* tile = list->collectionView()->cellForItem(kit::IndexPath::forItem(0, 0));
    ASSERT_NE(tile, nullptr);
    const QPointF from(20, 60);
    kit::Touch::down(tile, from);
    // Ten moves of 25 points, 1/60 s apart, carry the finger 250 points to the right before it
    // lifts.
    for (int step = 1; step <= 10; ++step) {
        kit::Clock::advance(1.0 / 60);
        kit::Touch::move(tile, from + QPointF(25 * step, 0));
    }
    kit::Touch::up(tile, from + QPointF(250, 0));
    settle();
    EXPECT_EQ(standin_.api().requestCount(RoomPath), 0);
    EXPECT_EQ(list->presentedViewController(), nullptr);

    kit::Touch::tap(tile, from);
    EXPECT_TRUE(waitUntil([&] { return list->presentedViewController() != nullptr; }));
    EXPECT_EQ(standin_.api().requestCount(RoomPath), 1);
}

TEST_F(OpenRoomTest, RefusedRoomIsSilentAndATransportFailureSaysSo)
{
    roomReply = QJsonObject{{"code", 300}, {"result", "closed"}};
    auto* list = listWithRooms(2);
    tap(list, 0);
    // Waiting for isOpeningRoom to clear as well ensures the refused reply has been fully handled
    // before the absence of a viewer and a HUD is checked.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(RoomPath) == 1 && !list->isOpeningRoom(); }));
    EXPECT_EQ(list->presentedViewController(), nullptr);
    EXPECT_EQ(kit::ProgressHUD::HUDForView(window_.get()), nullptr);

    standin_.api().refuseConnections();
    tap(list, 0);
    ASSERT_TRUE(waitUntil([&] { return kit::ProgressHUD::HUDForView(window_.get()) != nullptr; }, 20));
    EXPECT_EQ(kit::ProgressHUD::HUDForView(window_.get())->labelText(), "请求数据失败");
    EXPECT_EQ(list->presentedViewController(), nullptr);
    // The opening state clears after a transport failure too, so later taps can open a room again.
    EXPECT_FALSE(list->isOpeningRoom());
}

} // namespace
