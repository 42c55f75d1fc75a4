#include "live/gifts/AnimOperationManager.h"
#include "live/gifts/KTRoomGifts.h"
#include "live/gifts/PresentView.h"
#include "platform/core/threads/OperationQueue.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"
#include "tests/support/TestSupport.h"
#include "ResourcesDir.h"

#include <QFontMetricsF>
#include <QJsonObject>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <utility>

// The shared banner queue feeding a plain 375 x 667 room view, on the
// virtual clock.
class GiftBannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager()->resetForTesting();
        room = std::make_unique<kit::View>(QRectF(0, 0, 375, 667));
    }
    void TearDown() override
    {
        // Let every banner of this test go on this test's clock.
        for (int i = 0; i < 20 && (manager()->queue1()->operationCount() || manager()->queue2()->operationCount()); ++i) {
            kit::Clock::advance(2.5);
            testing_support::mainQueueFence(); // the lanes start their next banner
        }
        room.reset();
        manager()->resetForTesting();
    }

    static AnimOperationManager* manager() { return AnimOperationManager::sharedManager(); }

    void feed(const QString& uid, const QString& text)
    {
        auto m = GiftModel::create();
        m->name = "u" + uid;
        m->giftName = text;
        m->giftCount = 1;
        manager()->setParentView(room.get());
        manager()->animWithUserID(uid, m, [this, uid](bool, qint64 count) { finished << uid + ":" + QString::number(count); });
    }

    // The banners shown in the room, by their sender's name.
    PresentView* shown(const QString& name) const
    {
        for (kit::View* v : room->subviews())
            if (auto* b = qobject_cast<PresentView*>(v))
                if (b->model() && b->model()->name == name)
                    return b;
        return nullptr;
    }

    // Waits for the lane's hop to the main thread, stepping the clock a frame
    // at a time so that the zero-length slide-in ends.
    bool waitShown(const QString& name, const QString& counter)
    {
        return testing_support::waitUntil([&] {
            PresentView* b = shown(name);
            if (b && b->skLabel()->text() == counter)
                return true;
            kit::Clock::advance(0.02);
            return false;
        }, 10.0);
    }

    testing_support::VirtualClock clock;
    std::unique_ptr<kit::View> room;
    QStringList finished;
};

TEST_F(GiftBannerTest, OneGiftShowsInItsLaneAndLeavesTwoSecondsLater)
{
    feed("7", "1个【鲜花】");
    ASSERT_TRUE(waitShown("u7", "X 1"));
    const kit::TimePoint shownAt = kit::Clock::now();
    PresentView* b = shown("u7");
    // At the left edge, half the screen wide or as wide as its text needs.
    EXPECT_EQ(b->frame().topLeft(), QPointF(0, 300));
    EXPECT_EQ(b->frame().height(), 40);
    EXPECT_GE(b->frame().width(), 187.5);
    EXPECT_EQ(b->giftLabel()->text(), "送了1个【鲜花】");
    // The counter stands right of the banner and above it.
    EXPECT_EQ(b->skLabel()->frame(), QRectF(b->frame().right() + 5, 280, 50, 30));

    kit::Clock::advance(shownAt + 1.95 - kit::Clock::now());
    EXPECT_NE(shown("u7"), nullptr);
    kit::Clock::advance(0.1);
    EXPECT_EQ(shown("u7"), nullptr);
    EXPECT_EQ(finished, QStringList{"7:1"});
    EXPECT_FALSE(manager()->operationCache().contains("7"));
}

TEST_F(GiftBannerTest, RepeatsOfTheSameGiftCountUpOnOneBanner)
{
    feed("7", "1个【点赞】");
    ASSERT_TRUE(waitShown("u7", "X 1"));
    kit::Clock::advance(1.5);
    feed("7", "1个【点赞】");
    EXPECT_EQ(shown("u7")->skLabel()->text(), "X 2");
    kit::Clock::advance(1.5);
    feed("7", "1个【点赞】");
    EXPECT_EQ(shown("u7")->skLabel()->text(), "X 3");
    EXPECT_EQ(manager()->queue1()->operationCount(), 1);

    // 2.0 s after the third, not after the first.
    kit::Clock::advance(1.95);
    EXPECT_NE(shown("u7"), nullptr);
    kit::Clock::advance(0.1);
    EXPECT_EQ(shown("u7"), nullptr);
    EXPECT_EQ(finished, QStringList{"7:3"});
}

TEST_F(GiftBannerTest, AnotherCountIsAnotherGiftAndQueuesBehind)
{
    feed("7", "1个【鲜花】");
    ASSERT_TRUE(waitShown("u7", "X 1"));
    feed("7", "2个【鲜花】");
    // The second banner waits in the same lane until the first has gone.
    EXPECT_EQ(manager()->queue1()->operationCount(), 2);
    EXPECT_EQ(shown("u7")->giftLabel()->text(), "送了1个【鲜花】");
    kit::Clock::advance(2.05);
    ASSERT_TRUE(waitShown("u7", "X 1"));
    EXPECT_EQ(shown("u7")->giftLabel()->text(), "送了2个【鲜花】");
}

TEST_F(GiftBannerTest, OddAndEvenSendersUseTwoLanesAtOnce)
{
    feed("7", "1个【看多】");
    feed("8", "1个【看空】");
    ASSERT_TRUE(waitShown("u7", "X 1"));
    ASSERT_TRUE(waitShown("u8", "X 1"));
    EXPECT_EQ(shown("u7")->frame().y(), 300);
    EXPECT_EQ(shown("u8")->frame().y(), 240);

    // Two odd senders share a lane: the second waits for the first.
    feed("9", "1个【掌声】");
    ASSERT_TRUE(testing_support::mainQueueFence()); // a start the lane posted has run
    EXPECT_EQ(shown("u9"), nullptr);
    kit::Clock::advance(2.05);
    ASSERT_TRUE(waitShown("u9", "X 1"));
    EXPECT_EQ(shown("u7"), nullptr);
    EXPECT_EQ(shown("u9")->frame().y(), 300);
}

TEST_F(GiftBannerTest, AScreenThatGoesTakesItsBannerWithoutStallingTheLane)
{
    feed("7", "1个【鲜花】");
    ASSERT_TRUE(waitShown("u7", "X 1"));
    room = std::make_unique<kit::View>(QRectF(0, 0, 375, 667));
    // The lane is free at once for the next room.
    feed("11", "1个【拉菲】");
    ASSERT_TRUE(waitShown("u11", "X 1"));
}

// The room's own feed in a busy odd lane: user 9 repeats a gift while his
// banner waits behind user 7's, then sends another; user 7 repeats his gift
// while his second banner waits. Every gift shows, as a banner or a count.
TEST_F(GiftBannerTest, EveryGiftInABusyLaneShowsAsABannerOrACount)
{
    KTRoomGifts gifts(room.get(), nullptr);
    auto roomFeed = [&gifts](const QString& uid, const QString& text) {
        gifts.presentBanner(text, "u" + uid, QImage(), kit::Image(), QJsonObject{{"frmuserid", uid}});
    };
    roomFeed("7", "1个【鲜花】");
    ASSERT_TRUE(waitShown("u7", "X 1"));
    roomFeed("9", "1个【掌声】");
    roomFeed("9", "1个【掌声】");
    roomFeed("9", "1个【掌声】");
    roomFeed("9", "1个【拉菲】");
    roomFeed("7", "1个【鲜花】"); // another gift came last: a new banner, queued
    roomFeed("7", "1个【鲜花】"); // counts up on that waiting banner
    EXPECT_EQ(manager()->queue1()->operationCount(), 4);

    for (const auto& [name, text, counter] : {std::tuple{"u9", "送了1个【掌声】", "X 3"},
                                              std::tuple{"u9", "送了1个【拉菲】", "X 1"},
                                              std::tuple{"u7", "送了1个【鲜花】", "X 2"}}) {
        kit::Clock::advance(2.05);
        ASSERT_TRUE(waitShown(name, counter)) << name << " " << text;
        EXPECT_EQ(shown(name)->giftLabel()->text(), text);
    }
    kit::Clock::advance(2.05);
    EXPECT_TRUE(testing_support::waitUntil([] { return manager()->queue1()->operationCount() == 0; }, 5.0));
    EXPECT_TRUE(manager()->operationCache().isEmpty());
}

// A flood in one lane: behind the banner shown, only the latest few wait;
// the oldest waiting ones give way and never show, so the lane stays current.
TEST_F(GiftBannerTest, AFloodOfGiftsKeepsTheWaitingBannersBounded)
{
    feed("1", "1个【掌声】");
    ASSERT_TRUE(waitShown("u1", "X 1"));
    for (int uid = 3; uid < 43; uid += 2)
        feed(QString::number(uid), "1个【看多】");
    EXPECT_EQ(manager()->waitingCount(true), AnimOperationManager::kMaxWaiting);
    EXPECT_EQ(manager()->waitingCount(false), 0);
    EXPECT_EQ(manager()->operationCache().size(), 1 + AnimOperationManager::kMaxWaiting);
    // A repeat by a sender still waiting folds into that banner's count.
    feed("41", "1个【看多】");
    EXPECT_EQ(manager()->waitingCount(true), AnimOperationManager::kMaxWaiting);

    for (const auto& [name, counter] : {std::pair{"u37", "X 1"}, std::pair{"u39", "X 1"}, std::pair{"u41", "X 2"}}) {
        kit::Clock::advance(2.05);
        ASSERT_TRUE(waitShown(name, counter)) << name;
    }
    kit::Clock::advance(2.05);
    EXPECT_TRUE(testing_support::waitUntil([] { return manager()->queue1()->operationCount() == 0; }, 5.0));
    EXPECT_EQ(finished, (QStringList{"1:1", "37:1", "39:1", "41:2"}));
    EXPECT_TRUE(manager()->operationCache().isEmpty());
}

// A banner withdrawn while it waits never shows, and the user's next gift of
// the same text makes a banner of its own.
TEST_F(GiftBannerTest, AWithdrawnWaitingBannerDoesNotSwallowLaterGifts)
{
    feed("7", "1个【鲜花】");
    ASSERT_TRUE(waitShown("u7", "X 1"));
    feed("9", "1个【掌声】");
    manager()->cancelOperationWithLastUserID(QStringLiteral("9"));
    EXPECT_FALSE(manager()->operationCache().contains("9"));
    feed("9", "1个【掌声】");
    kit::Clock::advance(2.05);
    ASSERT_TRUE(waitShown("u9", "X 1"));
    kit::Clock::advance(2.05);
    EXPECT_TRUE(testing_support::waitUntil([] { return manager()->queue1()->operationCount() == 0; }, 5.0));
    EXPECT_EQ(finished, (QStringList{"7:1", "9:1"}));
}

// What the room's gift part makes of a received "gifts" message: a banner in
// its sender's lane, the car across the screen, or nothing.
TEST_F(GiftBannerTest, AReceivedGiftBecomesABannerTheCarOrNothing)
{
    using Kind = KTRoomGifts::Received::Kind;
    kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)});
    const QJsonObject sender{{"nickname", "老王"}, {"frmuserid", "7"}, {"count", "5"}};
    auto message = [&](QJsonObject m) {
        for (auto it = sender.begin(); it != sender.end(); ++it)
            if (!m.contains(it.key()))
                m.insert(it.key(), it.value());
        return m;
    };
    struct Case {
        const char* name;
        QJsonObject message;
        Kind kind;
        QString banner; // the banner's gift text; empty: no banner
        bool car;
    } cases[] = {
        {"a gift", message({{"code", "11"}, {"giftid", "102"}}), Kind::Banner, "送了5个【点赞】", false},
        {"numbers for id and count", message({{"code", "11"}, {"giftid", 101}, {"count", 2}, {"frmuserid", 8}}),
         Kind::Banner, "送了2个【鲜花】", false},
        {"the sports car", message({{"code", "11"}, {"giftid", "112"}}), Kind::Car, {}, true},
        {"code as a number", message({{"code", 11}, {"giftid", "102"}}), Kind::NotCounted, {}, false},
        {"another code", message({{"code", "3"}, {"giftid", "102"}}), Kind::NotCounted, {}, false},
        {"an unknown gift", message({{"code", "11"}, {"giftid", "113"}}), Kind::Unknown, {}, false},
    };
    for (const auto& c : cases) {
        room = std::make_unique<kit::View>(QRectF(0, 0, 375, 667));
        manager()->resetForTesting();
        KTRoomGifts gifts(room.get(), nullptr);
        EXPECT_EQ(gifts.receive(c.message).kind, c.kind) << c.name;
        if (!c.banner.isEmpty()) {
            ASSERT_TRUE(waitShown("老王", "X 1")) << c.name;
            EXPECT_EQ(shown("老王")->giftLabel()->text(), c.banner) << c.name;
            EXPECT_FALSE(shown("老王")->giftImageView()->image().isNull()) << c.name;
        } else {
            ASSERT_TRUE(testing_support::mainQueueFence());
            EXPECT_TRUE(manager()->operationCache().isEmpty()) << c.name;
        }
        ASSERT_EQ(gifts.cars().size(), c.car ? 1 : 0) << c.name;
        if (c.car) {
            QStringList texts;
            for (auto* label : gifts.cars()[0]->findChildren<kit::Label*>())
                texts << label->text();
            EXPECT_EQ(texts, QStringList{"老王 送了一辆法拉利"});
            // It drives in for 3 s, waits, and leaves within 2 s more.
            kit::Clock::advance(3.0);
            kit::Clock::advance(2.1);
            EXPECT_TRUE(gifts.cars().isEmpty());
        }
        if (c.banner.isEmpty() && !c.car) {
            EXPECT_TRUE(room->subviews().isEmpty()) << c.name;
        }
    }

    // A part whose screen has gone shows nothing.
    KTRoomGifts orphan(room.get(), nullptr);
    room.reset();
    EXPECT_EQ(orphan.receive(message({{"code", "11"}, {"giftid", "112"}})).kind, Kind::Car);
    EXPECT_TRUE(orphan.cars().isEmpty());
    kit::Image::setSearchPaths({});
}

// A banner's two lines show whole (as high as their font) inside the banner,
// and end before the gift picture: a long nickname or gift text is cut
// short with "…" there rather than running under the picture.
TEST_F(GiftBannerTest, TheTextShowsWholeAndEndsBeforeTheGiftPicture)
{
    struct Case {
        const char* name;
        const char* gift;
        bool cut;
    };
    const Case cases[] = {
        {"小明", "1个【鲜花】", false},
        {"一个名字非常非常非常非常非常长的观众朋友们", "88个【财气冲天】【财神庇佑】【香槟】", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentView banner;
        banner.setFrame(QRectF(0, 240, 187.5, 40)); // the even lane's
        auto m = GiftModel::create();
        m->name = QString::fromUtf8(c.name);
        m->giftName = QString::fromUtf8(c.gift);
        banner.setModel(m);
        banner.layoutIfNeeded();
        // As wide as the lane or wider, leaving the counter its room.
        EXPECT_GE(banner.frame().width(), 187.5);
        EXPECT_LE(banner.frame().right(), 375 - 55);
        const QRectF picture = banner.giftImageView()->frame();
        for (kit::Label* label : {banner.nameLabel(), banner.giftLabel()}) {
            const QRectF f = label->frame();
            EXPECT_GE(f.height(), QFontMetricsF(label->font()).height());
            EXPECT_GE(f.top(), 0);
            EXPECT_LE(f.bottom(), 40);
            EXPECT_GT(f.left(), banner.headImageView()->frame().right());
            EXPECT_LE(f.right(), picture.left());
            const QStringList lines = label->visibleLines();
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines.first().endsWith(QStringLiteral("…")), c.cut) << lines.first().toStdString();
        }
        EXPECT_LE(banner.nameLabel()->frame().bottom(), banner.giftLabel()->frame().top());
    }
}
