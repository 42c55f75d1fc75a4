// The parts both room screens hold: the chat's bounded list, the floating
// hearts drawn by one view, and the red packets when the screen no longer
// talks to the room.

#include "live/room/KTChatCell.h"
#include "live/room/KTRoomChat.h"
#include "live/room/KTRoomRedPackets.h"
#include "live/room/LiveHeartsView.h"
#include "platform/core/time/Clock.h"
#include "platform/core/time/FrameClock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Touch.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QHash>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class RoomPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::FrameClock::setManual(true);
        kit::FrameClock::step(); // what earlier tests left waiting (gone with their views)
    }
    void TearDown() override { kit::FrameClock::setManual(false); }
    // Time goes on by `seconds`, then a frame ticks.
    static void frameAfter(double seconds)
    {
        kit::Clock::advance(seconds);
        kit::FrameClock::step();
    }

    testing_support::VirtualClock clock;
    kit::View room{QRectF(0, 0, 375, 667)};
};

QJsonObject line(int n)
{
    return {{"type", "chat"}, {"code", "11"}, {"nickname", "观众："}, {"content", QStringLiteral("第%1句").arg(n)}};
}

TEST_F(RoomPartsTest, ChatKeepsItsNewestLinesInOrderWithTheNewestShown)
{
    auto* chat = new KTRoomChat(&room, {}, &room);
    const int n = KTRoomChat::kMaxChatRows + 25;
    for (int i = 0; i < n; ++i)
        chat->addChatRow(line(i));
    kit::TableView* table = chat->chatTableView();
    const auto& rows = chat->chatDataArray();
    ASSERT_EQ(rows.size(), KTRoomChat::kMaxChatRows);
    ASSERT_EQ(table->numberOfRows(0), KTRoomChat::kMaxChatRows);
    // The oldest went; the rest kept their order.
    for (int r = 0; r < rows.size(); ++r)
        ASSERT_EQ(rows[r]->content, QStringLiteral("第%1句").arg(n - KTRoomChat::kMaxChatRows + r)) << r;
    // The newest line is measured and lies at the bottom of what the list shows.
    const QRectF last = table->rectForRow(kit::IndexPath{0, KTRoomChat::kMaxChatRows - 1});
    EXPECT_GT(rows.last()->cellHeight, 0);
    EXPECT_EQ(last.height(), rows.last()->cellHeight);
    EXPECT_DOUBLE_EQ(table->contentOffset().y() + table->frame().height(), last.bottom());
    EXPECT_DOUBLE_EQ(table->contentSize().height(), last.bottom());
}

TEST_F(RoomPartsTest, LinesOfOneGoReachTheListTogetherInOrder)
{
    auto* chat = new KTRoomChat(&room, {}, &room);
    kit::TableView* table = chat->chatTableView();
    chat->addChatRow(line(0));
    QCoreApplication::processEvents();
    ASSERT_EQ(table->numberOfRows(0), 1);

    // A frame's lines: the rows have them at once, the list once control is back.
    const int burst = KTRoomChat::kMaxChatRows + 40;
    for (int i = 1; i <= burst; ++i)
        chat->addChatRow(line(i));
    EXPECT_EQ(chat->chatDataArray().size(), KTRoomChat::kMaxChatRows);
    EXPECT_EQ(table->numberOfRows(0), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(table->numberOfRows(0), KTRoomChat::kMaxChatRows);
    // The rows the list shows are the newest, in order, ending with the last line.
    const QList<kit::TableViewCell*> cells = table->visibleCells();
    ASSERT_FALSE(cells.isEmpty());
    for (int r = 0; r < KTRoomChat::kMaxChatRows; ++r) {
        auto* cell = qobject_cast<KTChatCell*>(table->cellForRow(kit::IndexPath{0, r}));
        if (cell) {
            ASSERT_EQ(cell->model()->content, QStringLiteral("第%1句").arg(burst + 1 - KTRoomChat::kMaxChatRows + r)) << r;
        }
    }
    auto* newest = qobject_cast<KTChatCell*>(table->cellForRow(kit::IndexPath{0, KTRoomChat::kMaxChatRows - 1}));
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->model()->content, QStringLiteral("第%1句").arg(burst));

    // Then a few more, some pushing the oldest out.
    for (int i = burst + 1; i <= burst + 5; ++i)
        chat->addChatRow(line(i));
    QCoreApplication::processEvents();
    ASSERT_EQ(table->numberOfRows(0), KTRoomChat::kMaxChatRows);
    const QRectF last = table->rectForRow(kit::IndexPath{0, KTRoomChat::kMaxChatRows - 1});
    EXPECT_DOUBLE_EQ(table->contentOffset().y() + table->frame().height(), last.bottom());
}

// A flood far taller than the list: only the last screenful of it is laid
// out as it arrives (the rows above wait until scrolled to), each of those
// rows once, and painting the list lays nothing out again.
TEST_F(RoomPartsTest, AFloodIsLaidOutAScreenfulAtATimeAndPaintedWithoutLayingOutAgain)
{
    auto* chat = new KTRoomChat(&room, {}, &room);
    kit::TableView* table = chat->chatTableView();
    room.show();
    for (int i = 0; i < 5; ++i)
        chat->addChatRow(line(i));
    QCoreApplication::processEvents();

    // Added to what the list shows (nothing drops out yet).
    const quint64 before = kit::Label::layoutCount();
    const int burst = KTRoomChat::kMaxChatRows - 5;
    for (int i = 5; i < 5 + burst; ++i)
        chat->addChatRow(line(i));
    QCoreApplication::processEvents();
    ASSERT_EQ(table->numberOfRows(0), KTRoomChat::kMaxChatRows);
    const quint64 laidOut = kit::Label::layoutCount() - before;
    // Two labels a row (name and line) for the rows of one screen at most.
    const int shown = int(table->visibleCells().size());
    ASSERT_GT(shown, 0);
    EXPECT_LE(laidOut, quint64(2 * (shown + 2))) << shown << " rows on screen";
    const QRectF last = table->rectForRow(kit::IndexPath{0, KTRoomChat::kMaxChatRows - 1});
    EXPECT_DOUBLE_EQ(table->contentOffset().y() + table->frame().height(), last.bottom());

    const quint64 measured = kit::Label::layoutCount();
    (void)table->grab();
    (void)table->grab();
    EXPECT_EQ(kit::Label::layoutCount(), measured);

    // Scrolled back up, a row of the flood is laid out as it comes.
    const kit::IndexPath older{0, 50};
    EXPECT_EQ(chat->chatDataArray().at(50)->cellHeight, 0);
    table->setContentOffset(table->rectForRow(older).topLeft());
    auto* cell = qobject_cast<KTChatCell*>(table->cellForRow(older));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->model()->content, QStringLiteral("第50句"));
    EXPECT_GT(cell->model()->cellHeight, 0);
    EXPECT_EQ(table->rectForRow(older).height(), cell->model()->cellHeight);
}

namespace {

// The repaint passes of a window and the paints of each view in them.
class Paints : public QObject {
public:
    explicit Paints(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~Paints() override { qApp->removeEventFilter(this); }
    int passes = 0;
    int shows = 0;
    QHash<QObject*, int> paints;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::UpdateRequest && watched == window_)
            ++passes;
        else if (e->type() == QEvent::Paint)
            ++paints[watched];
        else if (e->type() == QEvent::Show)
            ++shows;
        return false;
    }

private:
    QWidget* window_;
};

// Whatever is posted, and the passes it asks for, until nothing is left.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// New lines are painted in one pass with the list's other rows, each row
// once: the cells whose rows left the screen are taken by the new rows as
// they stand (never hidden and shown again), and nothing beside the list is
// painted.
TEST_F(RoomPartsTest, NewLinesArePaintedOnceInOnePass)
{
    auto* header = new kit::View(QRectF(0, 0, 375, 60));
    header->setBackgroundColor(Qt::darkGray);
    room.addSubview(header);
    auto* chat = new KTRoomChat(&room, {}, &room);
    kit::TableView* table = chat->chatTableView();
    room.show();
    for (int i = 0; i < 40; ++i)
        chat->addChatRow(line(i));
    settle();
    ASSERT_GT(table->visibleCells().size(), 3);
    // A burst may bring one more row onto the screen than there were cells.
    for (int i = 0; i < 12; ++i)
        chat->addChatRow(line(40 + i));
    settle();

    for (int burst = 0; burst < 3; ++burst) {
        Paints paints(&room);
        for (int i = 0; i < 12; ++i)
            chat->addChatRow(line(100 + burst * 12 + i));
        settle();
        EXPECT_EQ(paints.passes, 1) << burst;
        EXPECT_EQ(paints.shows, 0) << burst;
        EXPECT_EQ(paints.paints.value(header), 0) << burst;
        EXPECT_EQ(paints.paints.value(table), 1) << burst;
        for (kit::TableViewCell* cell : table->visibleCells())
            EXPECT_EQ(paints.paints.value(cell), 1) << burst;
    }
}

TEST_F(RoomPartsTest, HeartsPopRiseAndVanishOnTheClock)
{
    auto* hearts = new LiveHeartsView(&room);
    EXPECT_EQ(hearts->frame(), room.bounds());
    hearts->floatHeart();
    kit::Clock::advance(0.1);
    hearts->floatHeart();
    ASSERT_EQ(hearts->count(), 2);
    const auto first = hearts->hearts().front();
    EXPECT_EQ(first.path.start, QPointF(375 / 1.2, 667 - 100));
    EXPECT_NE(first.fillColor, hearts->hearts().back().fillColor);

    frameAfter(0.4); // the first has popped
    auto look = LiveHeartsView::lookAt(first, kit::Clock::now());
    EXPECT_NEAR(look.scale, 1.0, 0.02);
    EXPECT_NEAR(look.alpha, 0.9, 0.05);
    // It is drawn where its tip is.
    const QImage shot = hearts->grab().toImage();
    const QPoint inside = (look.tip - QPointF(0, 15)).toPoint() * shot.devicePixelRatio();
    EXPECT_GT(qAlpha(shot.pixel(inside)), 0);

    frameAfter(2.5);
    look = LiveHeartsView::lookAt(first, kit::Clock::now());
    EXPECT_LT(look.tip.y(), 567);
    EXPECT_LT(look.alpha, 0.9);
    frameAfter(3.05); // 6.05 s after the first: it has gone, the second not yet
    EXPECT_EQ(hearts->count(), 1);
    EXPECT_TRUE(hearts->isStepping());
    frameAfter(0.1);
    EXPECT_EQ(hearts->count(), 0);
    // At rest, no frame is asked for.
    EXPECT_FALSE(hearts->isStepping());
    EXPECT_EQ(kit::FrameClock::pendingCount(), 0);
}

#ifdef VELTORA_SCREENSHOT_DIR
// A picture of hearts under way, to be looked at.
TEST_F(RoomPartsTest, HeartsPicture)
{
    room.setBackgroundColor(Qt::darkGray);
    auto* hearts = new LiveHeartsView(&room);
    for (int i = 0; i < 10; ++i) {
        hearts->floatHeart();
        frameAfter(0.3);
    }
    EXPECT_EQ(hearts->count(), 10);
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(room.grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/room_hearts.png", "PNG"));
}
#endif

#ifdef VELTORA_SCREENSHOT_DIR
// The chat with emoji of every kind (with modifiers, joined, flags, a symbol
// made emoji and one left as text, one at a line's break), to be looked at.
TEST_F(RoomPartsTest, ChatWithEmojiPicture)
{
    room.setBackgroundColor(QColor(40, 60, 90));
    auto* chat = new KTRoomChat(&room, {}, &room);
    const QStringList lines = {QStringLiteral("老师讲得好👍"), QStringLiteral("👍🏽👏🏻 涨停了🚀🚀🚀"),
                               QStringLiteral("一家人👨‍👩‍👧 在看 🇨🇳🇺🇸 flags"),
                               QStringLiteral("❤️ love ❤ text, ☀️ sun, 1️⃣ key"),
                               QStringLiteral("今天的行情怎么看😂😂 止损设在哪里呢 沪深300 黄金 buy the dip? 🤔 666"),
                               QStringLiteral("🙂")};
    for (const QString& text : lines)
        chat->addChatRow({{"type", "chat"}, {"nickname", "观众："}, {"content", text}});
    chat->chatTableView();
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(room.grab(QRect(0, 400, 375, 267)).save(QString(VELTORA_SCREENSHOT_DIR) + "/room_chat_emoji.png", "PNG"));
}
#endif

// Hearts arriving cost no step of their own: the view steps them all once a
// frame tick, and draws the looks of its latest step.
TEST_F(RoomPartsTest, HeartsAreSteppedTogetherOncePerFrame)
{
    auto* hearts = new LiveHeartsView(&room);
    for (int i = 0; i < 10; ++i)
        hearts->floatHeart();
    EXPECT_EQ(hearts->steps(), 0u);
    EXPECT_EQ(kit::FrameClock::pendingCount(), 1);
    frameAfter(1.0 / 60);
    EXPECT_EQ(hearts->steps(), 1u);
    for (int f = 0; f < 5; ++f) {
        for (int i = 0; i < 10; ++i)
            hearts->floatHeart();
        frameAfter(1.0 / 60);
    }
    EXPECT_EQ(hearts->steps(), 6u);
    EXPECT_EQ(kit::FrameClock::pendingCount(), 1);
    for (const auto& heart : hearts->hearts()) {
        const auto now = LiveHeartsView::lookAt(heart, kit::Clock::now());
        EXPECT_EQ(heart.look.tip, now.tip);
        EXPECT_EQ(heart.look.alpha, now.alpha);
    }
}

TEST_F(RoomPartsTest, ABurstKeepsItsNewestHeartsUpToTheCap)
{
    auto* hearts = new LiveHeartsView(&room);
    const int burst = LiveHeartsView::kMaxHearts + 15;
    QList<kit::TimePoint> started;
    for (int i = 0; i < burst; ++i) {
        hearts->floatHeart();
        started << hearts->hearts().back().started;
        kit::Clock::advance(0.01);
    }
    ASSERT_EQ(hearts->count(), LiveHeartsView::kMaxHearts);
    // The oldest gave way; the newest all float.
    EXPECT_EQ(hearts->hearts().front().started, started[15]);
    EXPECT_EQ(hearts->hearts().back().started, started.last());
}

TEST_F(RoomPartsTest, HeartsLetTouchesThrough)
{
    auto* button = new kit::Button(kit::Button::Type::Custom);
    button->setFrame(QRectF(280, 520, 60, 60));
    room.addSubview(button);
    int taps = 0;
    button->addAction(&room, kit::Control::TouchUpInside, [&taps](kit::Control*) { ++taps; });
    auto* hearts = new LiveHeartsView(&room);
    hearts->floatHeart();
    EXPECT_EQ(room.subviews().last(), hearts);
    kit::Touch::tap(&room, QPointF(310, 550));
    EXPECT_EQ(taps, 1);
}

TEST_F(RoomPartsTest, RedPacketsAskNothingOnceTheScreenLeftTheRoom)
{
    KTRoomRedPackets::Style style;
    style.amountText = [](const QJsonValue& v) { return QString::number(v.toInt()); };
    auto* packets = new KTRoomRedPackets(&room, style, &room);
    packets->setConnection([] { return nullptr; });
    packets->xianshiHongBao({{"code", "11"}, {"result", 7}});
    ASSERT_NE(packets->container(), nullptr);
    EXPECT_EQ(packets->IsXianshi(), 1);
    // A grab that nothing will answer takes the packet away.
    kit::Touch::tap(packets->grabButton());
    EXPECT_EQ(packets->container(), nullptr);
    EXPECT_EQ(packets->IsXianshi(), 0);
    // A late reply shows no card.
    packets->xianshi({{"code", "11"}, {"money", 3}});
    kit::Clock::advance(1.1);
    EXPECT_EQ(packets->imageView(), nullptr);
}

} // namespace
