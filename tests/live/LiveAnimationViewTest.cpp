#include "live/room/LiveAnimationView.h"
#include "platform/core/time/Clock.h"
#include "platform/core/system/Random.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <deque>

namespace {

// Hands out the given values in order (then zeros), as kit::Random's source.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::deque<quint32> values)
    {
        auto shared = std::make_shared<std::deque<quint32>>(std::move(values));
        kit::Random::setSource([shared]() -> quint32 {
            if (shared->empty())
                return 0;
            quint32 v = shared->front();
            shared->pop_front();
            return v;
        });
    }
    ~ScriptedRandom() { kit::Random::resetSource(); }
};

class LiveAnimationViewTest : public ::testing::Test {
protected:
    testing_support::VirtualClock clock;
    kit::View room{QRectF(0, 0, 375, 667)};
};

TEST(LiveAnimationViewShape, HeartOutlineFollowsTheBox)
{
    // 40 x 40: r = 9, mx = 20, by = 38, t = 13.
    const QPainterPath p = LiveAnimationView::heartPath(40, 40);
    const QRectF box = p.boundingRect();
    EXPECT_NEAR(box.left(), 2, 0.01);
    EXPECT_NEAR(box.right(), 38, 0.01);     // 4r + 2
    EXPECT_NEAR(box.top(), 4, 0.01);        // t - r: the tops of the two arcs
    EXPECT_NEAR(box.bottom(), 38, 0.01);    // the tip
    EXPECT_TRUE(p.contains(QPointF(11, 10)));  // inside the left lobe
    EXPECT_TRUE(p.contains(QPointF(29, 10)));  // inside the right lobe
    EXPECT_FALSE(p.contains(QPointF(20, 4.5))); // the notch between the lobes
    EXPECT_TRUE(p.contains(QPointF(20, 30)));
}

TEST_F(LiveAnimationViewTest, CurveComesFromTheRandomNumbersInTheirOrder)
{
    struct Case {
        quint32 side;                 // random(2): 0 -> s = +1, 1 -> s = -1
        quint32 ex, ey, d, k;         // random(2w), random(Hs/4), random(2w), random(8w)
    } cases[] = {{0, 30, 100, 10, 200}, {1, 79, 0, 0, 5}};
    const double w = 40, hs = 667;
    const QPointF tip(312.5, 567);
    for (const auto& c : cases) {
        ScriptedRandom random({c.side, c.ex, c.ey, c.d, c.k});
        const auto path = LiveAnimationView::makeFlightPath(tip, w, hs);
        const double s = c.side == 0 ? 1 : -1;
        const double ey = hs / 6 + c.ey;
        EXPECT_DOUBLE_EQ(path.end.x(), tip.x() + s * c.ex);
        EXPECT_DOUBLE_EQ(path.end.y(), ey);
        const double d = s * (w / 2 + c.d);
        const double k = std::max({ey, w, double(c.k)});
        EXPECT_EQ(path.control1, QPointF(tip.x() + d, hs - k));
        EXPECT_EQ(path.control2, QPointF(tip.x() - 2 * d, k));
        EXPECT_EQ(path.start, tip);
        EXPECT_DOUBLE_EQ(path.duration, ey / hs + 6);
        EXPECT_EQ(path.pointAt(0), tip);
        EXPECT_EQ(path.pointAt(1), path.end);
    }
}

TEST_F(LiveAnimationViewTest, EndPointStaysWithinItsBoundsAtTheExtremeDraws)
{
    // The smallest and largest draws on both sides: left or right of the start
    // by less than 2w, and between a sixth and five twelfths of the height.
    const QPointF tip(312.5, 567);
    for (quint32 side : {0u, 1u})
        for (quint32 ex : {0u, 79u})
            for (quint32 ey : {0u, 165u}) {
                ScriptedRandom random({side, ex, ey, 0, 0});
                const auto path = LiveAnimationView::makeFlightPath(tip, 40, 667);
                EXPECT_LT(std::abs(path.end.x() - tip.x()), 80) << side << " " << ex;
                EXPECT_GE(path.end.y(), 667.0 / 6);
                EXPECT_LT(path.end.y(), 667.0 / 6 + 667 * 0.25) << ey;
            }
}

TEST_F(LiveAnimationViewTest, PopsRisesFadesAndRemovesItself)
{
    QPointer<LiveAnimationView> heart = new LiveAnimationView(QRectF(0, 0, 40, 40), &room);
    heart->setPosition(QPointF(375 / 1.2, 667 - 100));
    EXPECT_EQ(heart->position(), QPointF(312.5, 567));
    EXPECT_EQ(heart->frame(), QRectF(292.5, 527, 40, 40));
    EXPECT_EQ(heart->borderColor(), QColor(Qt::white));
    EXPECT_EQ(heart->fillColor().alpha(), 255);
    heart->addAnimationView();
    room.addSubview(heart);
    EXPECT_EQ(heart->scale(), 0);
    EXPECT_EQ(heart->alpha(), 0);

    kit::Clock::advance(0.5);
    EXPECT_NEAR(heart->scale(), 1.0, 0.02);
    EXPECT_NEAR(heart->alpha(), 0.9, 0.05);
    // Rising: above where it started.
    kit::Clock::advance(2.5);
    EXPECT_LT(heart->position().y(), 567);
    EXPECT_LT(heart->alpha(), 0.9);
    kit::Clock::advance(2.9); // 5.9 s
    ASSERT_TRUE(heart);
    EXPECT_EQ(heart->superview(), &room);
    kit::Clock::advance(0.2); // 6.1 s
    EXPECT_TRUE(room.subviews().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(heart.isNull());
}

TEST_F(LiveAnimationViewTest, TwoHeartsDifferInColourAndPath)
{
    // Colour (r, g, b) then path (side, ex, ey, d, k) of each heart in turn.
    ScriptedRandom random({10, 20, 30, 200, 210, 220});
    LiveAnimationView a(QRectF(0, 0, 40, 40), &room), b(QRectF(0, 0, 40, 40), &room);
    EXPECT_EQ(a.fillColor(), QColor::fromRgbF(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f));
    EXPECT_NE(a.fillColor(), b.fillColor());
    ScriptedRandom paths({0, 5, 5, 0, 0, 1, 70, 100, 0, 0});
    a.setPosition({312.5, 567});
    b.setPosition({312.5, 567});
    a.addAnimationView();
    b.addAnimationView();
    EXPECT_EQ(a.flightPath().end, QPointF(317.5, 667.0 / 6 + 5));
    EXPECT_EQ(b.flightPath().end, QPointF(242.5, 667.0 / 6 + 100));
}

} // namespace
