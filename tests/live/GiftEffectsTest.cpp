// The car, plane and fighter gift effects and the flower banner, on the
// virtual clock over a room-sized view.
#include "live/gifts/NHCarView.h"
#include "live/gifts/NHPlaneView.h"
#include "live/gifts/NHPresentFlower.h"
#include "platform/core/time/Clock.h"
#include "platform/core/system/Random.h"
#include "platform/ui/controls/AnimatedImageView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "tests/support/TestSupport.h"
#include "ResourcesDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>
#include <cmath>
#include <deque>

namespace {

class GiftEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)});
        room = std::make_unique<kit::View>(QRectF(0, 0, 375, 667));
        room->setBackgroundColor(QColor(40, 60, 90));
        auto* picture = new kit::ImageView(kit::Image::named(QStringLiteral("00.jpg")));
        picture->setFrame(room->bounds());
        picture->setContentMode(kit::ImageView::ContentMode::AspectFill);
        room->addSubview(picture);
    }
    void TearDown() override
    {
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::Random::resetSource();
        kit::Image::setSearchPaths({});
    }
    // Steps the clock to `seconds` after `from`.
    static void advanceTo(kit::TimePoint from, double seconds) { kit::Clock::advance(from + seconds - kit::Clock::now()); }
    static void gone() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void shot(const QString& name)
    {
        QDir().mkpath(VELTORA_SCREENSHOT_DIR);
        room->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/" + name + ".png", "PNG");
    }

    testing_support::VirtualClock clock;
    std::unique_ptr<kit::View> room;
};

TEST_F(GiftEffectsTest, CarDrivesToTheMiddleRestsGrowsAndLeaves)
{
    QPointer<NHCarView> car(NHCarView::loadCarViewWithPoint(QPointF(-166, 100)));
    EXPECT_EQ(car->frame(), QRectF(-166, 100, 166, 70));
    EXPECT_EQ(car->curveControlAndEndPoints().size(), 5);
    EXPECT_EQ(NHGiftPath::rectFromString(car->curveControlAndEndPoints().first()), QRectF(187.5, 300, 187.5, 300));
    // The wheels spin: three pictures in 0.05 s.
    ASSERT_TRUE(car->afterWheel()->isAnimating());
    const int before = car->afterWheel()->currentFrame();
    kit::Clock::advance(0.02);
    EXPECT_NE(car->afterWheel()->currentFrame(), before);

    room->addSubview(car);
    const kit::TimePoint t0 = kit::Clock::now();
    car->addAnimationsMoveToPoint(QPointF(-100, 100), QPointF(500, 600));
    // Six segments over 4.0 / 0.7 s: the middle after the first sixth.
    const double segment = 4.0 / 0.7 / 6;
    struct Key {
        double at;
        QPointF center;
        double scale;
    };
    for (const Key& k : {Key{0.6, {}, 0.7 + 1.3 * 0.5}, Key{segment, {187.5, 300}, 0.7 + 1.3 * segment / 1.2}, Key{3 * segment, {187.5, 300}, 2.0},
                         Key{6 * segment, {500, 600}, 2.0}, Key{6.9, {500, 600}, 2.0}}) {
        advanceTo(t0, k.at);
        ASSERT_FALSE(car.isNull()) << k.at;
        EXPECT_NEAR(car->scale(), k.scale, 0.03) << k.at;
        if (!k.center.isNull()) {
            EXPECT_NEAR(car->frame().center().x(), k.center.x(), 1.5) << k.at;
            EXPECT_NEAR(car->frame().center().y(), k.center.y(), 1.5) << k.at;
        }
        if (k.at == 3 * segment) {
            // The parts follow the car's size.
            EXPECT_NEAR(car->carBackImage()->frame().width(), 166 * 2.0, 0.5);
            shot("gift_car");
        }
    }
    // A second drive only records; the first still ends the car's life.
    car->addAnimationsMoveToPoint(QPointF(0, 0), QPointF(10, 10));
    EXPECT_EQ(car->animations().size(), 2);
    advanceTo(t0, 7.05);
    gone();
    EXPECT_TRUE(car.isNull());
}

TEST_F(GiftEffectsTest, CarTuningAndAnEmptyCurveAndAStoppedDrive)
{
    auto* car = NHCarViews::loadCarViewWithPoint(QPointF(0, 0));
    car->setCurveControlAndEndPoints({});
    car->setPositionDuration(2.0);
    car->setPositionSpeed(1.0);
    room->addSubview(car);
    const kit::TimePoint t0 = kit::Clock::now();
    car->addAnimationsMoveToPoint(QPointF(0, 100), QPointF(200, 100));
    car->setPositionDuration(100); // after the start: no effect
    advanceTo(t0, 1.0);
    // Straight along one curve whose control point is the end: three
    // quarters of the way at half the time.
    EXPECT_NEAR(car->frame().center().x(), 150, 1.5);
    EXPECT_NEAR(car->frame().center().y(), 100, 0.01);
    advanceTo(t0, 2.0);
    EXPECT_NEAR(car->frame().center().x(), 200, 1.0);

    // Stopped before its end, it goes all the same.
    QPointer<NHCarViews> c(car);
    car->removeAllAnimations();
    gone();
    EXPECT_TRUE(c.isNull());
}

TEST_F(GiftEffectsTest, PlaneFliesAtAnEvenPaceGrowsAndDropsPetals)
{
    QPointer<NHPlaneView> plane(NHPlaneView::loadPlaneViewWithPoint(QPointF(0, 0)));
    EXPECT_EQ(plane->flightKey(), "planeView");
    EXPECT_EQ(NHPlaneViews::loadPlaneViewWithPoint({})->flightKey(), "planeViews");
    EXPECT_TRUE(plane->planeScrew()->isAnimating());
    room->addSubview(plane);
    const kit::TimePoint t0 = kit::Clock::now();
    plane->addAnimationsMoveToPoint(QPointF(0, 100), QPointF(580, 100));
    EXPECT_NEAR(plane->scale(), 0.5, 0.01);
    advanceTo(t0, 1.0);
    EXPECT_NEAR(plane->scale(), 1.5, 0.02);
    // Even pace: half the path time is half the way (0 -> 290 -> 580 on a line).
    advanceTo(t0, NHPlaneViewBase::kPathTime / 2);
    EXPECT_NEAR(plane->frame().center().x(), 290, 4);
    EXPECT_NEAR(plane->frame().center().y(), 100 + (250 - 100) * 1.0, 40);

    // A petal from the draws 10, 20 and 0 (a size draw of 0 is drawn again: 4).
    std::deque<quint32> draws{10, 20, 0, 4};
    kit::Random::setSource([&draws]() -> quint32 {
        const quint32 v = draws.empty() ? 1 : draws.front();
        if (!draws.empty())
            draws.pop_front();
        return v;
    });
    kit::ImageView* petal = plane->addAnimations();
    const double f = 1 + 1.0 / 4;
    EXPECT_TRUE(std::isfinite(petal->frame().width()));
    EXPECT_NEAR(petal->frame().width(), 60 * f * 1.0, 0.01);
    EXPECT_EQ(petal->frame().x(), 10);
    shot("gift_plane");
    advanceTo(t0, NHPlaneViewBase::kPathTime / 2 + 3.0 - 0.02);
    EXPECT_NEAR(petal->frame().x(), 20, 0.5);
    EXPECT_NEAR(petal->frame().width(), 70 * f, 0.5);

    advanceTo(t0, 7.05);
    gone();
    EXPECT_TRUE(plane.isNull());
}

TEST_F(GiftEffectsTest, FighterSpinsGivesOffHeartsRestsAndLeaves)
{
    QPointer<NHFighterView> fighter(NHFighterView::loadFighterViewWithPoint(QPointF(0, 0)));
    EXPECT_EQ(fighter->frame().size(), QSizeF(240, 262));
    EXPECT_EQ(fighter->emitterCount(), 1);
    room->addSubview(fighter);
    const kit::TimePoint t0 = kit::Clock::now();
    fighter->addAnimationsMoveToPoint(QPointF(-120, 800), QPointF(600, -200));

    // Parts turn once every 0.2 s.
    advanceTo(t0, 0.05);
    const double a = std::atan2(fighter->spinningParts().first()->transform().m12(),
                                fighter->spinningParts().first()->transform().m11());
    EXPECT_NEAR(std::fmod(a * 180 / M_PI + 360, 360), 90, 8);
    // No hearts before 1.5 s; two a second after.
    advanceTo(t0, 1.4);
    EXPECT_EQ(fighter->particleCount(), 0);
    advanceTo(t0, 3.0 + 0.02);
    EXPECT_EQ(fighter->particleCount(), 3);

    // Six segments over 7.0 / 0.6 s: at the fixed point from one sixth to five.
    const double segment = NHFighterView::kFlightDuration / 6;
    for (double at : {segment, 3 * segment, 5 * segment}) {
        advanceTo(t0, at);
        EXPECT_NEAR(fighter->frame().center().x(), 220, 1.5) << at;
        EXPECT_NEAR(fighter->frame().center().y(), 370, 1.5) << at;
        if (at == 3 * segment)
            shot("gift_fighter");
    }
    // A grain value changed later only counts from the next emitter.
    fighter->setGrainBirthRate(50);
    fighter->addStarFlake();
    EXPECT_EQ(fighter->emitterCount(), 2);

    advanceTo(t0, NHFighterView::kFlightDuration + 0.05);
    gone();
    EXPECT_TRUE(fighter.isNull());
}

TEST_F(GiftEffectsTest, FlowerBannerCountsEachGiftAndFadesAfterQuietTicks)
{
    const kit::TimePoint t0 = kit::Clock::now();
    QPointer<NHPresentFlower> flower(new NHPresentFlower(QRectF(0, 200, 375, 50), NHPresentFlower::Normal));
    flower->setAutoHiddenTime(5);
    room->addSubview(flower);
    // Slides in with its bottom edge at 200; the first count is 1.
    EXPECT_EQ(flower->floweNum()->text(), "X 1");
    EXPECT_EQ(flower->frame().y(), 150);
    EXPECT_LT(flower->frame().x(), 0);
    // It stands at the left edge once slid in; the first pop (from 4.0 down
    // to 1.1) runs within the first second and leaves the label at its size.
    double largest = 1.0;
    while (kit::Clock::now() < t0 + 0.9) {
        kit::Clock::advance(0.02);
        largest = std::max(largest, flower->countScale());
    }
    EXPECT_EQ(flower->frame().x(), 0);
    EXPECT_GT(largest, 1.5);
    EXPECT_DOUBLE_EQ(flower->countScale(), 1.0);
    EXPECT_NE(flower->timer(), nullptr);

    // Two more gifts within the count-down: 2, then 3, each popping at once.
    advanceTo(t0, 3.0);
    flower->continuePresentFlowers();
    EXPECT_EQ(flower->floweNum()->text(), "X 2");
    EXPECT_EQ(flower->timer(), nullptr);
    EXPECT_EQ(NHPresentFlower::countDown(), 0);
    kit::Clock::advance(0.02);
    EXPECT_GT(flower->countScale(), 1.5);
    shot("gift_flower");
    flower->continuePresentFlowers();
    EXPECT_EQ(flower->floweNum()->text(), "X 3");
    EXPECT_EQ(flower->num(), 3);

    // Five quiet ticks after the last pop, then a one-second fade.
    const kit::TimePoint popEnd = kit::Clock::now() + 0.6 / 2.8;
    advanceTo(popEnd, 4.9);
    EXPECT_EQ(NHPresentFlower::countDown(), 4);
    ASSERT_FALSE(flower.isNull());
    advanceTo(popEnd, 5.1);
    EXPECT_LT(flower->alpha(), 1.0);
    advanceTo(popEnd, 6.2);
    gone();
    EXPECT_TRUE(flower.isNull());
}

TEST_F(GiftEffectsTest, FlowerBannerMadeWithoutAnEffectIsEmptyAndOtherEffectsCountWithoutAPop)
{
    NHPresentFlower plain(QRectF(0, 0, 375, 50));
    EXPECT_TRUE(plain.subviews().isEmpty());

    auto* odd = new NHPresentFlower(QRectF(0, 200, 375, 50), 7);
    room->addSubview(odd);
    kit::Clock::advance(0.6);
    odd->continuePresentFlowers();
    kit::Clock::advance(0.05);
    EXPECT_EQ(odd->floweNum()->text(), "X 2");
    EXPECT_DOUBLE_EQ(odd->countScale(), 1.0);
}

} // namespace
