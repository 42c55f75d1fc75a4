/*
 * Tests of the kit's animation engine and progress HUD, run on the virtual kit clock so each
 * Clock::advance moves timers and animations by an exact amount. They check curve ends and shapes,
 * that date steps leave durations alone, delays and completions, that a later plain change cuts an
 * animation short, keyframe slices, completions dropped with their context, and HUD hiding and
 * custom view placement.
 */
#include "platform/core/time/Clock.h"
#include "platform/core/time/Date.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace kit;

TEST(AnimationCurve, EndsMeetAndShapesDiffer)
{
    using C = Animation::Curve;
    // Every curve must start at 0 and end at 1, whatever its shape in between.
    for (C c : {C::Linear, C::EaseIn, C::EaseOut, C::EaseInOut, C::Spring}) {
        EXPECT_NEAR(Animation::curveValue(c, 0.0), 0.0, 1e-9);
        EXPECT_NEAR(Animation::curveValue(c, 1.0), 1.0, 1e-9);
    }
    EXPECT_DOUBLE_EQ(Animation::curveValue(C::Linear, 0.3), 0.3);
    // At t = 0.3 an ease-in lags the straight line and an ease-out leads it.
    EXPECT_LT(Animation::curveValue(C::EaseIn, 0.3), 0.3);
    EXPECT_GT(Animation::curveValue(C::EaseOut, 0.3), 0.3);
    EXPECT_NEAR(Animation::curveValue(C::EaseInOut, 0.5), 0.5, 1e-6);
    // A loose spring overshoots; a damping of 1 never does.
    double peak = 0, peakDamped = 0;
    for (int i = 0; i <= 100; ++i) {
        // Sampling t from 0 to 1 in steps of 0.01 finds each spring's highest value; above 1.05
        // counts as overshoot.
        peak = std::max(peak, Animation::curveValue(C::Spring, i / 100.0, 0.3, 0));
        peakDamped = std::max(peakDamped, Animation::curveValue(C::Spring, i / 100.0, 1.0, 0));
    }
    EXPECT_GT(peak, 1.05);
    EXPECT_LE(peakDamped, 1.0 + 1e-9);
}

// A change of the system's date moves the dates shown and nothing that
// measures a duration: a step back used to freeze pending timers and
// animations for that long, a step forward fired them all at once.
TEST(Animation, DateStepsEitherWayLeaveTimersAndAnimationsOnTime)
{
    // An hour back and an hour forward are each checked in turn.
    for (const double step : {-3600.0, 3600.0}) {
        SCOPED_TRACE(step);
        testing_support::VirtualClock clock(1000.0);
        View v(QRectF(0, 0, 100, 100));
        int fired = 0;
        Timer::singleShot(1.0, &v, [&] { ++fired; });
        Animation::animate(1.0, [&] { v.setFrame(QRectF(100, 0, 100, 100)); });
        const QDateTime before = Date::now().toDateTime();
        Clock::advance(0.5);
        Clock::stepDate(step);
        // The shown date moves by the step plus the half second that passed, while time since
        // origin stays 1000.5: only dates follow the step.
        EXPECT_EQ(before.secsTo(Date::now().toDateTime()), qint64(step + 0.5));
        EXPECT_DOUBLE_EQ(Clock::now().secondsSinceOrigin(), 1000.5);
        Clock::advance(0.01);
        // At 0.51 s the 1 s timer has not fired and the view moving from 0 to 100 is drawn near
        // 51, as if no step had happened.
        EXPECT_EQ(fired, 0);
        EXPECT_NEAR(v.presentationFrame().left(), 51, 3);
        // A total of 1.11 s is past both the timer and the animation's end.
        Clock::advance(0.6);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(v.presentationFrame().left(), 100);
    }
}

TEST(Animation, RunsOnTheVirtualClockWithDelayAndCompletion)
{
    testing_support::VirtualClock clock;
    View v(QRectF(0, 0, 100, 100));
    bool finished = false;
    int calls = 0;
    Animation::animate(1.0, 0.5, Animation::Curve::Linear, [&] {
        v.setFrame(QRectF(100, 0, 100, 100));
        v.setAlpha(0.0);
    }, [&](bool ok) { finished = ok; ++calls; });
    // The model value is the end value at once; what is drawn moves.
    EXPECT_EQ(v.frame().left(), 100);
    EXPECT_EQ(v.presentationFrame().left(), 0);
    // All of the first 0.5 s is delay, so nothing is drawn moved yet.
    Clock::advance(0.5); // the delay
    EXPECT_NEAR(v.presentationFrame().left(), 0, 2);
    Clock::advance(0.5);
    // Halfway through the 1 s linear run after the delay, left (0 to 100) and alpha (1 to 0) both
    // stand at half.
    EXPECT_NEAR(v.presentationFrame().left(), 50, 2);
    EXPECT_NEAR(v.presentationAlpha(), 0.5, 0.02);
    EXPECT_EQ(calls, 0);
    // At 1.6 s the animation ended at 1.5 s, so the completion ran once, with true.
    Clock::advance(0.6);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(v.presentationFrame().left(), 100);
    EXPECT_EQ(v.geometry().left(), 100);
    EXPECT_EQ(Animation::runningCount(), 0);
}

TEST(Animation, ALaterChangeTakesOverAndTheFirstCompletesUnfinished)
{
    testing_support::VirtualClock clock;
    View v(QRectF(0, 0, 10, 10));
    std::vector<bool> results;
    Animation::animate(1.0, 0, Animation::Curve::Linear, [&] { v.setAlpha(0.0); },
                       [&](bool ok) { results.push_back(ok); });
    Clock::advance(0.5);
    // A plain set of the same property halfway through ends the animation: its completion gets
    // false and the new value shows at once.
    v.setAlpha(1.0); // without animation
    Clock::advance(0.1);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_DOUBLE_EQ(v.presentationAlpha(), 1.0);
}

TEST(Animation, KeyFramesRunInTheirSlices)
{
    testing_support::VirtualClock clock;
    View v(QRectF(0, 0, 10, 10));
    bool done = false;
    Animation::animateKeyframes(1.0, 0, [&] {
        // Start and length are fractions of the 1 s whole: left moves over 0 to 0.5 s, top over
        // 0.5 to 1 s.
        Animation::addKeyframe(0.0, 0.5, [&] { v.setFrame(QRectF(100, 0, 10, 10)); });
        Animation::addKeyframe(0.5, 0.5, [&] { v.setFrame(QRectF(100, 200, 10, 10)); });
    }, [&](bool) { done = true; });
    Clock::advance(0.25);
    // At 0.25 s the first slice is half done and the second has not begun.
    EXPECT_NEAR(v.presentationFrame().left(), 50, 3);
    EXPECT_NEAR(v.presentationFrame().top(), 0, 0.01);
    Clock::advance(0.5);
    // At 0.75 s the first slice is complete and the second is half done, top near 100 of 200.
    EXPECT_NEAR(v.presentationFrame().left(), 100, 0.01);
    EXPECT_NEAR(v.presentationFrame().top(), 100, 6);
    Clock::advance(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(v.presentationFrame(), QRectF(100, 200, 10, 10));
}

TEST(Animation, CompletionIsDroppedWithItsContext)
{
    testing_support::VirtualClock clock;
    View v(QRectF(0, 0, 10, 10));
    auto* owner = new QObject;
    bool ran = false;
    // owner is the completion's context, so deleting it before the 0.3 s run ends means the
    // completion never runs.
    Animation::animate(0.3, [&] { v.setAlpha(0.2); }, [&](bool) { ran = true; }, owner);
    delete owner;
    Clock::advance(0.5);
    EXPECT_FALSE(ran);
}

TEST(Animation, APlainChangeEndsOnlyThatViewsProperty)
{
    testing_support::VirtualClock clock;
    View a(QRectF(0, 0, 10, 10)), b(QRectF(0, 0, 10, 10)), c(QRectF(0, 0, 10, 10));
    std::vector<bool> shared, alone;
    // One animation over a and b (two properties of b), another over c.
    Animation::animate(1.0, 0, Animation::Curve::Linear, [&] {
        a.setAlpha(0.0);
        b.setAlpha(0.0);
        b.setFrame(QRectF(100, 0, 10, 10));
    }, [&](bool ok) { shared.push_back(ok); });
    Animation::animate(1.0, 0, Animation::Curve::Linear, [&] { c.setAlpha(0.0); },
                       [&](bool ok) { alone.push_back(ok); });
    Clock::advance(0.25);
    b.setAlpha(1.0); // plain: ends b's alpha only
    EXPECT_TRUE(Animation::isAnimating(&a));
    EXPECT_TRUE(Animation::isAnimating(&b)); // its frame still moves
    Animation::removeAll(&a);
    EXPECT_FALSE(Animation::isAnimating(&a));
    EXPECT_TRUE(Animation::isAnimating(&c));
    Clock::advance(0.25);
    // At 0.5 s b's frame is still halfway, so the plain alpha set left that property animating.
    EXPECT_NEAR(b.presentationFrame().left(), 50, 3);
    EXPECT_DOUBLE_EQ(b.presentationAlpha(), 1.0);
    EXPECT_NEAR(c.presentationAlpha(), 0.5, 0.03);
    Clock::advance(0.6);
    // The shared animation was cut short, so its one completion reports false; c's, untouched,
    // reports true.
    EXPECT_EQ(shared, std::vector<bool>{false});
    EXPECT_EQ(alone, std::vector<bool>{true});
    EXPECT_FALSE(Animation::isAnimating(&b));
    EXPECT_FALSE(Animation::isAnimating(&c));
    // Finished animations leave nothing behind that a new one trips over.
    Animation::animate(0.5, 0, Animation::Curve::Linear, [&] { c.setAlpha(1.0); },
                       [&](bool ok) { alone.push_back(ok); });
    EXPECT_TRUE(Animation::isAnimating(&c));
    // A plain set cuts the new animation too, reporting false and leaving nothing running.
    c.setAlpha(0.3);
    Clock::advance(0.1);
    EXPECT_EQ(alone, (std::vector<bool>{true, false}));
    EXPECT_EQ(Animation::runningCount(), 0);
}

TEST(ProgressHUD, HidesAnimatedAndRemovesItself)
{
    testing_support::VirtualClock clock;
    Window w;
    w.show();
    ProgressHUD* first = ProgressHUD::showHUDAddedTo(&w, true);
    first->setDimBackground(true);
    first->setLabelText("加载中");
    EXPECT_TRUE(first->indicator()->isAnimating());
    auto* icon = new View(QRectF(0, 0, 37, 37));
    ProgressHUD* second = ProgressHUD::showHUDAddedTo(&w, true);
    second->setMode(ProgressHUD::Mode::CustomView);
    second->setCustomView(icon);
    second->setRemoveFromSuperViewOnHide(true);
    // Hidden after a 0.7 s delay; with removal on hide it then leaves the window.
    second->hide(true, 0.7);
    EXPECT_EQ(ProgressHUD::HUDForView(&w), second);

    // The HUD covers the window and keeps touches from what lies below.
    EXPECT_EQ(Touch::target(&w, QPointF(5, 5)), second);

    QPointer<ProgressHUD> s(second), f(first);
    // At 0.69 s the delayed hide has not begun; by 1.19 s it has ended.
    Clock::advance(0.69);
    EXPECT_FALSE(s.isNull());
    Clock::advance(0.5);
    // The removal finishes through a deferred delete, which the test must send itself because the
    // event loop is never entered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
    EXPECT_EQ(ProgressHUD::HUDForView(&w), first);

    EXPECT_TRUE(ProgressHUD::hideHUDForView(&w, true));
    Clock::advance(0.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    // With no HUD left on the window, there is nothing to hide.
    EXPECT_FALSE(ProgressHUD::hideHUDForView(&w, true));
}

// A custom view made inside someone's animations (a screen shows a success
// from its own animation) has recorded its first frame there. Handing it to
// the HUD stops that: it is laid out in the panel at once and stays there.
TEST(ProgressHUD, CustomViewMadeInsideAnAnimationSitsInThePanelAtOnce)
{
    testing_support::VirtualClock clock;
    Window w;
    w.setFrame(QRectF(0, 0, 375, 667));
    w.show();
    View bystander(QRectF(0, 0, 10, 10));
    bool finished = false;
    ProgressHUD* hud = nullptr;
    View* icon = nullptr;
    Animation::animate(1.0, 0, Animation::Curve::Linear, [&] {
        bystander.setAlpha(0.0);
        hud = ProgressHUD::showHUDAddedTo(&w, true);
        hud->setLabelText("成功");
        icon = new View(QRectF(0, 0, 37, 37));
        icon->setAlpha(0.5);
        hud->setCustomView(icon);
        hud->setMode(ProgressHUD::Mode::CustomView);
    }, [&](bool ok) { finished = ok; });
    // The icon made inside the animation block is not animated, though bystander is.
    EXPECT_FALSE(Animation::isAnimating(icon));
    // Over 0.4 s the icon keeps its drawn frame equal to its model frame, its 37 by 37 size, a
    // place inside the panel and alpha 0.5.
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        Clock::advance(0.1);
        EXPECT_EQ(icon->presentationFrame(), icon->frame());
        EXPECT_EQ(icon->presentationFrame().size(), QSizeF(37, 37));
        EXPECT_TRUE(hud->panelRect().contains(icon->presentationFrame()));
        EXPECT_DOUBLE_EQ(icon->presentationAlpha(), 0.5);
    }
    // What else the animation moves goes on to its end.
    EXPECT_NEAR(bystander.presentationAlpha(), 0.6, 0.03);
    // A total of 1.1 s is past the 1 s end, so the completion reports true.
    Clock::advance(0.7);
    EXPECT_TRUE(finished);
}
