/*
 * Runs view animations on a shared frame timer. While an animations function runs, `run` or
 * `performWithoutAnimation` installs a stack of `Recording`s through `g_recording`. Each
 * animatable View setter then calls `record`, which either adds a track of segments to the
 * `Running` being recorded or, for a plain change, cancels animations of that property. When the
 * function returns, the `Running` goes to the single `Animator`, which indexes it by view. On each
 * tick the `Animator` writes interpolated presentation values and, once every animation has had
 * its frame, calls the collected completions.
 */
#include "platform/ui/view/Animation.h"

#include "platform/core/time/Clock.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/graphics/Color.h"

#include <QCoreApplication>
#include <algorithm>
#include <QPointer>
#include <cmath>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

// One stretch of a track. `start` and `length` are fractions of the whole duration (0-1). A plain
// animation has one segment 0..1, and a key frame animation adds one segment per addKeyframe that
// changes the property.
struct Segment {
    double start = 0; // relative to the animation
    double length = 1;
    QVariant from;
    QVariant to;
};

// All changes of one property of one view within one animation. A track that another change takes
// over from is only marked cancelled and stays in the list, so the view index keeps matching it.
struct Track {
    // The view, watched as a QObject so that nothing casts it while it is
    // being destroyed; `view` is used only while `alive` holds.
    QPointer<QObject> alive;
    View* view = nullptr; // also the key of the index, valid as an address after the view went
    View::Property property;
    std::vector<Segment> segments;
    bool cancelled = false;
};

// One animation from recording to removal. `step` is set only by animateProgress, and `done` marks
// it for removal at the end of the tick in which it was set.
struct Running {
    TimePoint begin;
    double duration = 0;
    Animation::Curve curve = Animation::Curve::EaseInOut;
    double damping = 1;
    double velocity = 0;
    std::vector<Track> tracks;
    std::function<void(double)> step; // progress animations
    // Kept apart from `context` because a null QPointer cannot tell a context that was never given
    // from one that has been destroyed.
    bool hasContext = false;
    QPointer<QObject> context;
    Animation::Completion completion;
    // Set once any track is cancelled; the completion then gets false.
    bool interrupted = false;
    bool done = false;
};

// What an animations function is recording into, if anything.
struct Recording {
    Running* running = nullptr;
    // The part of the duration that new changes fall into: 0 and 1 except inside addKeyframe.
    double segStart = 0;
    double segLength = 1;
    bool keyframes = false;
    // Set by performWithoutAnimation, so changes apply plainly although a recording surrounds
    // them.
    bool suspended = false;
    Recording* outer = nullptr; // the one this is nested in
};

// The innermost recording. It points at a local of run or performWithoutAnimation and is null
// outside any animations function.
Recording* g_recording = nullptr;

// Changes recorded for a view by animations functions still running, which
// the animator does not know of yet, are dropped where `drop` says so: the
// view shows the value it was given at once, as if set without animation.
template<typename F>
void dropRecorded(View* view, F&& drop)
{
    // Walks from the innermost recording outwards, so every enclosing animations function loses
    // the matching tracks.
    for (Recording* rec = g_recording; rec; rec = rec->outer) {
        Running* r = rec->running;
        if (!r)
            continue;
        auto& tracks = r->tracks;
        for (auto it = tracks.begin(); it != tracks.end();) {
            if (it->view == view && drop(*it)) {
                // The last segment's `to` is the value the view was given last.
                view->setPresentationValue(it->property, it->segments.back().to);
                it = tracks.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Owns every running animation and drives them from one repeating timer that exists only while
// some animation is listed.
class Animator : public QObject {
public:
    static Animator& instance()
    {
        // Created on first use and parented to the application object, so it lives as long as the
        // application does.
        static Animator* a = new Animator(QCoreApplication::instance());
        return *a;
    }

    void add(std::unique_ptr<Running> r)
    {
        index(r.get());
        list_.push_back(std::move(r));
        ensureTicking();
    }

    // A new change of (view, property) takes over from running ones.
    void interrupt(View* view, View::Property p, Running* except)
    {
        auto it = byView_.find(view);
        if (it == byView_.end())
            return;
        for (Running* r : it->second) {
            if (r == except || r->done)
                continue;
            for (auto& t : r->tracks)
                if (!t.cancelled && t.view == view && t.property == p) {
                    t.cancelled = true;
                    r->interrupted = true;
                }
        }
    }

    // Cancels every live track of the view. The view stays where the last frame put it, because
    // cancelled tracks are no longer applied.
    void removeAll(View* view)
    {
        auto it = byView_.find(view);
        if (it == byView_.end())
            return;
        for (Running* r : it->second)
            for (auto& t : r->tracks)
                if (t.view == view && !t.cancelled) {
                    t.cancelled = true;
                    r->interrupted = true;
                }
    }

    int count() const
    {
        int n = 0;
        for (auto& r : list_)
            if (!r->done)
                ++n;
        return n;
    }

    // Progress animations have no tracks, so they never count for a view.
    bool animating(const View* v) const
    {
        auto it = byView_.find(v);
        if (it == byView_.end())
            return false;
        for (const Running* r : it->second)
            for (auto& t : r->tracks)
                if (!t.cancelled && t.view == v)
                    return true;
        return false;
    }

private:
    using QObject::QObject;

    // Running animations by the views they touch, so that a plain setter
    // (which interrupts its property) costs what that view has running, not
    // what every view has. Entries go with the animation; a view that has
    // gone leaves its entry until then, and a new view at the same address
    // never matches it because tracks compare their guarded pointer.
    template<typename F>
    static void forEachKey(Running* r, F&& f)
    {
        // Calls `f` once per distinct view, in order of first appearance. For tracks of views A,
        // B, A it yields A then B. Indexed animations only ever have tracks cancelled, never
        // erased, so unindex visits the same keys that index did.
        for (size_t i = 0; i < r->tracks.size(); ++i) {
            const View* k = r->tracks[i].view;
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j)
                seen = r->tracks[j].view == k;
            if (!seen)
                f(k);
        }
    }

    void index(Running* r)
    {
        forEachKey(r, [&](const View* k) { byView_[k].push_back(r); });
    }

    void unindex(Running* r)
    {
        forEachKey(r, [&](const View* k) {
            auto it = byView_.find(k);
            if (it == byView_.end())
                return;
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), r), v.end());
            if (v.empty())
                byView_.erase(it);
        });
    }

    void ensureTicking()
    {
        if (!timer_)
            timer_ = Timer::repeating(1.0 / 60.0, this, [this] { tick(); }, RunLoopMode::Common);
    }

    // Linear blend at eased `t`, which a spring can push past 1. Alpha and the colour factor are
    // clamped to 0-1; frame and transform are not. For example, alpha 0.2 to 1 at t 0.5 gives 0.6.
    // Each of the nine transform entries is blended separately, and an unlisted property jumps to
    // `b`.
    static QVariant interpolate(View::Property p, const QVariant& a, const QVariant& b, double t)
    {
        switch (p) {
        case View::Property::Frame: {
            QRectF x = a.toRectF(), y = b.toRectF();
            return QRectF(x.x() + (y.x() - x.x()) * t, x.y() + (y.y() - x.y()) * t,
                          x.width() + (y.width() - x.width()) * t,
                          x.height() + (y.height() - x.height()) * t);
        }
        case View::Property::Alpha:
            return std::clamp(a.toDouble() + (b.toDouble() - a.toDouble()) * t, 0.0, 1.0);
        case View::Property::BackgroundColor:
            return Color::blend(a.value<QColor>(), b.value<QColor>(), std::clamp(t, 0.0, 1.0));
        case View::Property::Transform: {
            QTransform x = a.value<QTransform>(), y = b.value<QTransform>();
            auto m = [t](double u, double v) { return u + (v - u) * t; };
            return QVariant::fromValue(QTransform(m(x.m11(), y.m11()), m(x.m12(), y.m12()), m(x.m13(), y.m13()),
                                                  m(x.m21(), y.m21()), m(x.m22(), y.m22()), m(x.m23(), y.m23()),
                                                  m(x.m31(), y.m31()), m(x.m32(), y.m32()), m(x.m33(), y.m33())));
        }
        }
        return b;
    }

    // `time` is the fraction of the whole duration. With segments starting at 0 and 0.5 (length
    // 0.5 each), time 0.7 picks the second segment, so local is (0.7 - 0.5) / 0.5 = 0.4. Before
    // the first segment's start, local clamps to 0 and shows its `from`. A zero-length segment
    // shows its `to` at once. The curve eases each segment separately.
    static void apply(Running& r, double time)
    {
        for (auto& t : r.tracks) {
            // A destroyed view is never touched; its track is simply skipped.
            if (t.cancelled || !t.alive)
                continue;
            // The segment in force: the last one that has started, else the first.
            const Segment* seg = &t.segments.front();
            for (auto& s : t.segments)
                if (time >= s.start)
                    seg = &s;
            double local = seg->length > 0 ? (time - seg->start) / seg->length : 1.0;
            local = std::clamp(local, 0.0, 1.0);
            double eased = Animation::curveValue(r.curve, local, r.damping, r.velocity);
            t.view->setPresentationValue(t.property, interpolate(t.property, seg->from, seg->to, eased));
        }
    }

    void tick()
    {
        const TimePoint now = Clock::now();
        std::vector<Running*> finished;
        for (auto& r : list_) {
            if (r->done)
                continue;
            // An interrupted animation whose tracks are all cancelled or gone ends at once, with
            // false. A progress animation keeps running because its step does not depend on
            // tracks.
            if (r->interrupted) {
                bool any = false;
                for (auto& t : r->tracks)
                    any = any || (!t.cancelled && t.alive);
                if (!any && !r->step) {
                    r->done = true;
                    finished.push_back(r.get());
                    continue;
                }
            }
            // The context has gone, so the animation ends quietly and its completion is dropped.
            if (r->hasContext && !r->context) {
                r->done = true;
                r->completion = nullptr;
                continue;
            }
            // Still within its delay.
            if (now < r->begin)
                continue;
            // For example, a duration of 0.5 s checked 0.2 s after begin gives 0.4. A zero
            // duration gives 1, so the animation ends on the first tick after it begins.
            double t = r->duration > 0 ? (now - r->begin) / r->duration : 1.0;
            if (t >= 1.0) {
                // The last frame applies the exact end values before the animation is marked done.
                apply(*r, 1.0);
                if (r->step)
                    r->step(1.0);
                r->done = true;
                finished.push_back(r.get());
            } else {
                apply(*r, t);
                if (r->step)
                    r->step(Animation::curveValue(r->curve, t, r->damping, r->velocity));
            }
        }
        // Completions run after every animation has had its frame, and may
        // start new animations.
        std::vector<std::pair<Animation::Completion, bool>> calls;
        for (Running* r : finished) {
            if (r->completion && (!r->hasContext || r->context))
                calls.emplace_back(std::move(r->completion), !r->interrupted);
            r->completion = nullptr;
        }
        // Unindexes before the unique_ptr frees the Running, so the view index never holds a freed
        // pointer.
        list_.remove_if([this](const std::unique_ptr<Running>& r) {
            if (r->done)
                unindex(r.get());
            return r->done;
        });
        // Runs after the list is pruned. Animations a completion starts join `list_` and keep the
        // timer alive through the check below.
        for (auto& [fn, ok] : calls)
            fn(ok);
        if (list_.empty() && timer_) {
            timer_->invalidate();
            // Deleted later because this code runs inside the timer's own callback.
            timer_->deleteLater();
            timer_ = nullptr;
        }
    }

    std::list<std::unique_ptr<Running>> list_;
    std::unordered_map<const View*, std::vector<Running*>> byView_;
    QPointer<Timer> timer_;
};

// A damped spring moving from displacement -1 to 0, returned as 1 + displacement and driven by the
// fraction of the duration. Damping above 1 acts as 1. Since zeta times omega is ln 1000 (about
// 6.91), the envelope exp(-6.91 t) is 0.001 at t 1.
double springValue(double t, double damping, double velocity)
{
    // Ends exactly at 1, hiding the last 0.1 % of motion.
    if (t >= 1.0)
        return 1.0;
    double zeta = std::clamp(damping, 0.01, 1.0);
    // Stiffness chosen so the envelope has decayed to 0.1 % by the end.
    double omega = std::log(1000.0) / zeta;
    double v0 = -velocity; // displacement starts at -1, moving towards 0
    // Near zeta 1 the damped frequency `wd` nears 0 and would blow up `b`, so the critically
    // damped form is used instead. It satisfies x(0) = -1 and x'(0) = v0.
    if (zeta >= 0.999) {
        // x(t) = (-1 + (v0 - omega) ... ) critically damped
        double a = -1.0, b = v0 + omega * a;
        return 1.0 + (a + b * t) * std::exp(-omega * t);
    }
    double wd = omega * std::sqrt(1 - zeta * zeta);
    double a = -1.0;
    // Chosen so that x'(0) = -zeta*omega*a + wd*b equals v0.
    double b = (v0 + zeta * omega * a) / wd;
    return 1.0 + std::exp(-zeta * omega * t) * (a * std::cos(wd * t) + b * std::sin(wd * t));
}

// Cubic Bezier timing function through (0,0), (x1,y1), (x2,y2), (1,1).
double bezier(double x1, double y1, double x2, double y2, double x)
{
    // Bisects for the curve parameter whose x equals the input, starting from t = x. It stops
    // after 40 halvings or within 1e-7, then returns the y at that parameter.
    auto bx = [&](double t) { return 3 * (1 - t) * (1 - t) * t * x1 + 3 * (1 - t) * t * t * x2 + t * t * t; };
    auto by = [&](double t) { return 3 * (1 - t) * (1 - t) * t * y1 + 3 * (1 - t) * t * t * y2 + t * t * t; };
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        double v = bx(t);
        if (std::abs(v - x) < 1e-7)
            break;
        if (v < x)
            lo = t;
        else
            hi = t;
        t = (lo + hi) / 2;
    }
    return by(t);
}

// Records first and adds afterwards. While the animations function runs, setters record into
// `rec`. A nested animate inside it builds and adds its own animation before this one is added. A
// negative delay or duration counts as 0.
void run(double duration, double delay, Animation::Curve curve, double damping, double velocity,
         const Animation::Block& animations, Animation::Completion completion, QObject* context,
         bool keyframes)
{
    auto r = std::make_unique<Running>();
    r->begin = Clock::now() + std::max(0.0, delay);
    r->duration = std::max(0.0, duration);
    r->curve = curve;
    r->damping = damping;
    r->velocity = velocity;
    r->completion = std::move(completion);
    r->hasContext = context != nullptr;
    r->context = context;
    Recording rec;
    rec.running = r.get();
    rec.keyframes = keyframes;
    rec.outer = g_recording;
    Recording* outer = g_recording;
    g_recording = &rec;
    if (animations)
        animations();
    g_recording = outer;
    Animator::instance().add(std::move(r));
}

} // namespace

void Animation::animate(double duration, const Block& animations, Completion completion, QObject* context)
{
    animate(duration, 0, Curve::EaseInOut, animations, std::move(completion), context);
}

void Animation::animate(double duration, double delay, Curve curve, const Block& animations,
                        Completion completion, QObject* context)
{
    // Damping 1 and velocity 0 matter only to the spring curve.
    run(duration, delay, curve, 1.0, 0.0, animations, std::move(completion), context, false);
}

void Animation::animateSpring(double duration, double delay, double damping, double velocity,
                              const Block& animations, Completion completion, QObject* context)
{
    run(duration, delay, Curve::Spring, damping, velocity, animations, std::move(completion), context, false);
}

void Animation::animateKeyframes(double duration, double delay, const Block& animations,
                                 Completion completion, QObject* context, Curve curve)
{
    run(duration, delay, curve, 1.0, 0.0, animations, std::move(completion), context, true);
}

// Outside a key frame recording, the changes run as they are, animated or not as the surroundings
// decide.
void Animation::addKeyframe(double relativeStart, double relativeDuration, const Block& animations)
{
    if (!g_recording || !g_recording->keyframes) {
        if (animations)
            animations();
        return;
    }
    double s = g_recording->segStart, l = g_recording->segLength;
    g_recording->segStart = std::clamp(relativeStart, 0.0, 1.0);
    // Keeps the frame within the duration: a start of 0.8 with length 0.5 becomes start 0.8,
    // length 0.2. The old window is saved and restored, so nested calls return to the enclosing
    // one.
    g_recording->segLength = std::clamp(relativeDuration, 0.0, 1.0 - g_recording->segStart);
    if (animations)
        animations();
    g_recording->segStart = s;
    g_recording->segLength = l;
}

// Nothing is recorded. `hasContext` is always set, so a null context ends the animation on its
// first tick without calling anything.
void Animation::animateProgress(QObject* context, double duration, double delay, Curve curve,
                                std::function<void(double)> step, Completion completion)
{
    auto r = std::make_unique<Running>();
    r->begin = Clock::now() + std::max(0.0, delay);
    r->duration = std::max(0.0, duration);
    r->curve = curve;
    r->step = std::move(step);
    r->completion = std::move(completion);
    r->hasContext = true;
    r->context = context;
    Animator::instance().add(std::move(r));
}

void Animation::performWithoutAnimation(const Block& changes)
{
    Recording* outer = g_recording;
    Recording none;
    none.suspended = true;
    none.outer = outer;
    // Inside a recording, a suspended entry makes `record` treat changes as plain. It still links
    // to the outer recordings, so a plain change drops the tracks they recorded for that property.
    // Outside any recording, nothing is installed.
    g_recording = outer ? &none : nullptr;
    if (changes)
        changes();
    g_recording = outer;
}

double Animation::curveValue(Curve curve, double t, double damping, double velocity)
{
    // `damping` and `velocity` are used only by the spring curve.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Curve::Linear: return t;
    case Curve::EaseIn: return bezier(0.42, 0.0, 1.0, 1.0, t);
    case Curve::EaseOut: return bezier(0.0, 0.0, 0.58, 1.0, t);
    case Curve::EaseInOut: return bezier(0.42, 0.0, 0.58, 1.0, t);
    case Curve::Spring: return springValue(t, damping, velocity);
    }
    return t;
}

int Animation::runningCount() { return Animator::instance().count(); }

bool Animation::isAnimating(const View* view) { return Animator::instance().animating(view); }

void Animation::removeAll(View* view)
{
    dropRecorded(view, [](const Track&) { return true; });
    // The animator is reached only while an application object exists.
    if (QCoreApplication::instance())
        Animator::instance().removeAll(view);
}

bool Animation::record(View* view, View::Property property, const QVariant& to)
{
    Recording* rec = g_recording;
    // A plain change: it returns false and the change is not animated.
    if (!rec || rec->suspended || !rec->running) {
        // A plain change ends any animation of that property, also one
        // still being recorded around it.
        dropRecorded(view, [property](const Track& t) { return t.property == property; });
        if (QCoreApplication::instance())
            Animator::instance().interrupt(view, property, nullptr);
        return false;
    }
    Running* r = rec->running;
    for (auto& t : r->tracks) {
        // A second change of the same property in one animation. Key frames append a segment
        // starting from the previous target. Otherwise only the target moves: alpha set to 0.5,
        // then 0.8, animates straight to 0.8.
        if (t.view == view && t.property == property) {
            // Another key frame (or a second change) of the same property.
            Segment s;
            s.start = rec->segStart;
            s.length = rec->segLength;
            s.from = t.segments.back().to;
            s.to = to;
            if (rec->keyframes)
                t.segments.push_back(s);
            else
                t.segments.back().to = to;
            return true;
        }
    }
    // The first change of this property here takes over from other animations of it, whose
    // completions get false.
    Animator::instance().interrupt(view, property, r);
    Track t;
    t.alive = view;
    t.view = view;
    t.property = property;
    Segment s;
    s.start = rec->segStart;
    s.length = rec->segLength;
    // Starts from what is drawn now, so taking over from a running animation continues from
    // mid-flight.
    s.from = view->presentationValue(property);
    s.to = to;
    t.segments.push_back(s);
    r->tracks.push_back(std::move(t));
    return true;
}

} // namespace kit
