#pragma once

#include "platform/ui/view/View.h"

#include <QObject>
#include <functional>

namespace kit {

// View animations on the kit clock.
//
// Inside the animations function, setting a view's frame, alpha, background
// colour or transform stores the new value at once and animates what is
// drawn from its current look to it. Frames come from one common-mode
// repeating timer at 60 Hz, so a test on virtual time steps through an
// animation with Clock::advance. Every animation ends on a frame tick, also
// one of zero duration.
//
// The completion gets true when the animation ran to its end and false when
// a later change of the same property took over. With a context object, the
// completion is dropped if the context has gone by then.
class Animation {
public:
    enum class Curve { Linear, EaseIn, EaseOut, EaseInOut, Spring };
    using Completion = std::function<void(bool finished)>;
    using Block = std::function<void()>;

    static void animate(double duration, const Block& animations, Completion completion = {},
                        QObject* context = nullptr);
    static void animate(double duration, double delay, Curve curve, const Block& animations,
                        Completion completion = {}, QObject* context = nullptr);
    // A spring that settles by the end of the duration: damping 1 comes to
    // rest without overshoot, lower values oscillate; velocity is the initial
    // speed in whole distances per second.
    static void animateSpring(double duration, double delay, double damping, double velocity,
                              const Block& animations, Completion completion = {},
                              QObject* context = nullptr);
    // Key frames: inside `animations`, each addKeyframe names a part of the
    // duration (relative start and length, 0-1) and the changes made in it.
    static void animateKeyframes(double duration, double delay, const Block& animations,
                                 Completion completion = {}, QObject* context = nullptr,
                                 Curve curve = Curve::Linear);
    static void addKeyframe(double relativeStart, double relativeDuration, const Block& animations);

    // Any value: step gets the curve's progress (0 at the start, 1 at the
    // end) every frame, bound to context (required: the work stops with it).
    static void animateProgress(QObject* context, double duration, double delay, Curve curve,
                                std::function<void(double)> step, Completion completion = {});

    // Runs changes without animating, also inside an animations function.
    static void performWithoutAnimation(const Block& changes);

    // The eased progress at time fraction t (0-1).
    static double curveValue(Curve curve, double t, double damping = 1.0, double velocity = 0.0);

    // Animations in flight (all, or those touching a view).
    static int runningCount();
    static bool isAnimating(const View* view);
    // Stops every animation of the view where it stands; completions get false.
    // Changes an animations function still running has recorded for it take
    // effect at once instead, without animating.
    static void removeAll(View* view);

    // For View's animatable setters: inside an animations function, records
    // the change (from what is drawn now to `to`) and answers true.
    static bool record(View* view, View::Property property, const QVariant& to);
};

} // namespace kit
