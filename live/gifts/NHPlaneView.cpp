/*
 * Builds two gift flight views from bundle images. The propeller plane (NHPlaneViewBase and its
 * two thin subclasses) cycles propeller frames, follows a path built from the start, its stored
 * control points and the end, and grows over its first second; it can also drop petals that fall
 * to the screen bottom eight times over. The fighter runs its own 60 Hz timer, and each tick turns
 * five parts and moves heart particles from emitters copied from the grain values. Each load
 * function sets the frame, then calls setPoints, then setPlaneScrewImages; the fighter's then adds
 * one emitter.
 */
#include "live/gifts/NHPlaneView.h"

#include "platform/core/time/Clock.h"
#include "platform/core/system/Random.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/AnimatedImageView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/graphics/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kBundle = QStringLiteral("resource.bundle");

// Every image in this file comes from the one resource bundle.
kit::Image bundleImage(const QString& name) { return kit::Image::named(name, kBundle); }

} // namespace

// ---- the propeller plane ----------------------------------------------------------

NHPlaneViewBase::NHPlaneViewBase(const QString& interfaceName, const QString& flightKey)
    : NHGiftFlightView(QSizeF(kWidth, kHeight))
    , flightKey_(flightKey)
{
    // Both interfaces lay the plane out alike; "NHPlaneView" turns its
    // propeller a little higher on the nose.
    planeWing_ = addPart(new kit::ImageView(bundleImage(QStringLiteral("nh_plane_body"))), QRectF(0, 0, kWidth, kHeight));
    const double screwY = interfaceName == QLatin1String("NHPlaneView") ? 32 : 34;
    // The propeller is a 32 by 32 part at x 2; addPart's result is cast back because it was
    // created as an AnimatedImageView.
    planeScrew_ = static_cast<kit::AnimatedImageView*>(addPart(new kit::AnimatedImageView, QRectF(2, screwY, 32, 32)));
}

// All four entries are the same string made from one rect, so the path built from them has every
// control point in one place.
void NHPlaneViewBase::setPoints()
{
    const QString p = NHGiftPath::stringFromRect(QRectF(290, 250, 290, 250));
    curveControlAndEndPoints_ = QStringList{p, p, p, p};
}

void NHPlaneViewBase::setPlaneScrewImages(QObject*)
{
    // Returns quietly once the propeller view is gone; the argument is not read.
    if (!planeScrew_)
        return;
    QList<kit::Image> frames;
    // Three frames, plane-screw-4-1 to plane-screw-4-3, cycled every 0.05 s.
    for (int i = 1; i <= 3; ++i)
        frames.append(bundleImage(QStringLiteral("plane-screw-4-%1").arg(i)));
    planeScrew_->setAnimationImages(frames);
    planeScrew_->setAnimationDuration(0.05);
    planeScrew_->setAnimationRepeatCount(0);
    planeScrew_->startAnimating();
}

void NHPlaneViewBase::addAnimationsMoveToPoint(const QPointF& start, const QPointF& end)
{
    // The path is rebuilt on each call from start, the stored points and end, and positionAt reads
    // it, so points changed later only count on the next call.
    path_ = NHGiftPath::build(start, curveControlAndEndPoints_, end);
    // Placing the view at its time-zero position and its 0.5 scale first keeps it from showing at
    // its old spot before drive's first callback.
    place(positionAt(0), scaleAt(0));
    drive(kFlightDuration, [this](double elapsed) { place(positionAt(elapsed), scaleAt(elapsed)); });
}

QPointF NHPlaneViewBase::positionAt(double elapsed) const
{
    // The path runs out after kPathTime, about 6.67 s, not after the 7 s flight: elapsed 3.33
    // gives fraction 0.5, and from 6.67 s on the plane holds at the path's end.
    return path_.pointAt(std::clamp(elapsed / kPathTime, 0.0, 1.0), true);
}

double NHPlaneViewBase::scaleAt(double elapsed) const
{
    // Growth takes only the first second: elapsed 0 gives 0.5, elapsed 1 or more gives 1.5, and
    // ease-out puts most of the change early.
    const double t = std::clamp(elapsed / 1.0, 0.0, 1.0);
    return 0.5 + (1.5 - 0.5) * kit::Animation::curveValue(kit::Animation::Curve::EaseOut, t);
}

kit::ImageView* NHPlaneViewBase::addAnimations()
{
    auto* petal = new kit::ImageView(bundleImage(QStringLiteral("plane-flower-2")));
    petal->setBackgroundColor(Qt::transparent);
    const QRectF screw = planeScrew_ ? planeScrew_->frame() : QRectF();
    // The petal's x is drawn from 0 to range minus 1, and the 32-wide propeller gives a range of
    // 112. A propeller that is gone still gives 80, and the max keeps the modulus at least 1.
    const quint32 range = quint32(std::max(1.0, std::floor(screw.width() + 80)));
    const double startX = kit::Random::next32() % range;
    const double endX = kit::Random::next32() % range;
    // A draw of 0 would give no finite size: draw again (a few times at most).
    quint32 n = 0;
    for (int i = 0; i < 8 && n == 0; ++i)
        n = kit::Random::next32() % 100;
    // n is 1 to 99 here, or 1 if all eight draws were 0, so f lies in (1.01, 2]: n = 4 gives f =
    // 1.25, a petal growing from 75 to 87.5 on a side.
    const double f = 1.0 + 1.0 / std::max<quint32>(n, 1);
    // Starts 30 above the propeller's bottom edge, y 36 when the propeller sits at 34, and ends 20
    // above the screen's bottom.
    const QRectF from(startX, screw.bottom() - 30, 60 * f, 60 * f);
    const QRectF to(endX, kit::Screen::mainSize().height() - 20, 70 * f, 70 * f);
    petal->setFrame(from);
    addSubview(petal);
    // Held through a QPointer, so petals() can skip any petal already deleted.
    petals_.append(petal);
    // "flake": three seconds from the plane to the bottom, eight times over.
    // Bound to the petal: stops with it.
    kit::Animation::animateProgress(petal, 3.0 * 8, 0, kit::Animation::Curve::Linear, [petal, from, to](double v) {
        // v is progress over the whole 24 s. Times 8, its fraction replays the fall every 3 s: v =
        // 0.4 gives 3.2, so k = 0.2. At v = 1 the fraction would be 0, so k is pinned to 1 and the
        // petal rests at its end frame.
        const double k = v >= 1 ? 1 : std::fmod(v * 8, 1.0);
        petal->setFrame(QRectF(from.x() + (to.x() - from.x()) * k, from.y() + (to.y() - from.y()) * k,
                           from.width() + (to.width() - from.width()) * k,
                           from.height() + (to.height() - from.height()) * k));
    });
    return petal;
}

QList<kit::ImageView*> NHPlaneViewBase::petals() const
{
    QList<kit::ImageView*> out;
    // Deleted petals stay in petals_ as null pointers and are left out here.
    for (const auto& p : petals_)
        if (p)
            out.append(p);
    return out;
}

// The interface name only picks the propeller's y; the second string is stored as the flight key.
NHPlaneViews::NHPlaneViews() : NHPlaneViewBase(QStringLiteral("NHPlaneViews"), QStringLiteral("planeViews")) {}
NHPlaneView::NHPlaneView() : NHPlaneViewBase(QStringLiteral("NHPlaneView"), QStringLiteral("planeView")) {}

// Order matters: setPoints fills the control points that addAnimationsMoveToPoint reads, and
// setPlaneScrewImages starts the propeller.
NHPlaneViews* NHPlaneViews::loadPlaneViewWithPoint(const QPointF& point)
{
    auto* v = new NHPlaneViews;
    v->setFrame(QRectF(point, QSizeF(kWidth, kHeight)));
    v->setPoints();
    v->setPlaneScrewImages(nullptr);
    return v;
}

NHPlaneView* NHPlaneView::loadPlaneViewWithPoint(const QPointF& point)
{
    auto* v = new NHPlaneView;
    v->setFrame(QRectF(point, QSizeF(kWidth, kHeight)));
    v->setPoints();
    v->setPlaneScrewImages(nullptr);
    return v;
}

// ---- the fighter ------------------------------------------------------------------

// One particle emitter: hearts born at its rate while it is active, each
// flying off in a random direction and falling a little.
struct NHFighterView::Emitter {
    // Births happen only while now lies in [activeFrom, activeUntil); particles already born keep
    // moving after that window.
    kit::TimePoint activeFrom, activeUntil;
    QPointF position;
    QSizeF size;
    // These defaults match the view's grain defaults, and addStarFlake overwrites every one of
    // them.
    double birthRate = 2, lifetime = 60, velocity = 10, velocityRange = 0, speed = 2;
    kit::Image image;
    double born = 0; // particles born so far (fractional)
    struct Particle {
        // A QPointer, so a heart deleted elsewhere reads as null and is dropped on the next tick.
        QPointer<kit::ImageView> view;
        // Origin and velocity are in unscaled view coordinates; tick multiplies them by the
        // current scale when placing the heart.
        QPointF origin, velocity;
        kit::TimePoint bornAt;
    };
    QList<Particle> particles;
};

NHFighterView::NHFighterView()
    : NHGiftFlightView(QSizeF(kWidth, kHeight))
{
    plane_ = addPart(new kit::ImageView(bundleImage(QStringLiteral("nh_fighter_body"))), QRectF(0, 0, kWidth, kHeight));
    const kit::Image fan = bundleImage(QStringLiteral("nh_fighter_fan"));
    const kit::Image small = bundleImage(QStringLiteral("nh_fighter_fan_s"));
    planeWing_ = addPart(new kit::ImageView(fan), QRectF(104, 70, 32, 32));
    leftWing_ = addPart(new kit::ImageView(fan), QRectF(36, 150, 32, 32));
    leftWing_s_ = addPart(new kit::ImageView(small), QRectF(80, 136, 24, 24));
    rightWing_s_ = addPart(new kit::ImageView(small), QRectF(136, 136, 24, 24));
    rightWing_ = addPart(new kit::ImageView(fan), QRectF(172, 150, 32, 32));
    // The spin phase is counted from here, and setPlaneScrewImages sets it again.
    started_ = kit::Clock::now();
}

QList<kit::ImageView*> NHFighterView::spinningParts() const
{
    // The body is left out, so only these five are rotated in tick. An entry may be null once its
    // part is deleted, and tick skips it.
    return {planeWing_, leftWing_, leftWing_s_, rightWing_s_, rightWing_};
}

// setPoints must come before addStarFlake, which copies the grain values that setPoints has just
// reset; the timer started by setPlaneScrewImages also drives the emitter.
NHFighterView* NHFighterView::loadFighterViewWithPoint(const QPointF& point)
{
    auto* v = new NHFighterView;
    v->setFrame(QRectF(point, QSizeF(kWidth, kHeight)));
    v->setPoints();
    v->setPlaneScrewImages(nullptr);
    v->addStarFlake();
    return v;
}

void NHFighterView::setPoints()
{
    const QString p = NHGiftPath::stringFromRect(QRectF(220, 370, 220, 370));
    curveControlAndEndPoints_ = QStringList{p, p, p, p, p};
    removedOnCompletion_ = false;
    // setPoints resets every grain value, so a setGrain call made before it is lost; such calls
    // belong between setPoints and addStarFlake.
    grainImage_ = QImage();
    const QRectF s = rightWing_s_ ? rightWing_s_->frame() : QRectF();
    // With the small right part at (136, 136, 24, 24) this gives (82, 210); a missing part gives
    // (70, 50).
    grainPosition_ = QPointF(s.width() / 2 + 70, s.bottom() + 50);
    grainSize_ = QSizeF(20, 20);
    grainBirthRate_ = 2;
    grainLifetime_ = 60;
    grainVelocity_ = 10;
    grainVelocityRange_ = 0;
    grainSpeed_ = 2;
}

void NHFighterView::setPlaneScrewImages(QObject*)
{
    // Restarts the spin phase from now. The timer is made only once and ticks in every run-loop
    // mode.
    started_ = kit::Clock::now();
    if (!timer_)
        timer_ = kit::Timer::repeating(1.0 / 60, this, [this] { tick(); }, kit::RunLoopMode::Common);
}

void NHFighterView::addStarFlake()
{
    auto e = std::make_shared<Emitter>();
    // The emitter waits 1.5 s, then emits for 8 s; at the default rate of 2 that is one heart
    // every half second.
    e->activeFrom = kit::Clock::now() + kEmitterDelay;
    e->activeUntil = e->activeFrom + kEmitterDuration;
    e->position = grainPosition_;
    e->size = grainSize_;
    e->birthRate = grainBirthRate_;
    e->lifetime = float(grainLifetime_);
    e->velocity = grainVelocity_;
    e->velocityRange = grainVelocityRange_;
    e->speed = float(grainSpeed_);
    // A null grain image, as setPoints leaves it, falls back to the bundle's heart picture.
    e->image = grainImage_.isNull() ? bundleImage(QStringLiteral("heart2")) : kit::Image(grainImage_);
    // Emitters stay in this list after their window ends; each call adds one more with its own
    // window.
    emitters_.append(e);
    if (!timer_)
        timer_ = kit::Timer::repeating(1.0 / 60, this, [this] { tick(); }, kit::RunLoopMode::Common);
}

int NHFighterView::particleCount() const
{
    // Counts only hearts whose views still exist, across all emitters.
    int n = 0;
    for (const auto& e : emitters_)
        for (const auto& p : e->particles)
            if (p.view)
                ++n;
    return n;
}

void NHFighterView::tick()
{
    const kit::TimePoint now = kit::Clock::now();
    // The five parts turn once every 0.2 s.
    const double angle = std::fmod((now - started_) / kTurnSeconds, 1.0) * 360.0;
    // For example, 0.05 s after start gives a quarter turn, 90°; setting it without animation
    // makes each tick's angle take effect at once.
    for (kit::ImageView* part : spinningParts())
        if (part)
            kit::Animation::performWithoutAnimation([part, angle] { part->setTransform(QTransform().rotate(angle)); });

    // Particles are kept in base-size coordinates and scaled with the view: a frame half as wide
    // as the base gives k = 0.5, which halves both the position and the 20-point size.
    const double k = baseSize().width() > 0 ? frame().width() / baseSize().width() : 1;
    for (const auto& e : emitters_) {
        if (now >= e->activeFrom && now < e->activeUntil) {
            // due counts the births owed since the window opened, and the loop catches up all of
            // them in one tick: at rate 2 and 1.6 s in, due is 3.2 and born rises to 3. The 1e-9
            // keeps a due of exactly 3 from being lost to rounding.
            const double due = (now - e->activeFrom) * e->birthRate;
            while (e->born + 1 <= due + 1e-9) {
                e->born += 1;
                // Directions within 2/pi radians about straight down.
                const double spread = 2.0 / M_PI;
                // Angle π/2 points down because screen y grows downward and sin(π/2) = 1; the
                // spread moves it by up to ±1/π radians.
                const double a = M_PI / 2 + (kit::Random::unit() - 0.5) * spread;
                // With velocityRange 0, the default, every heart gets the same speed.
                const double v = e->velocity + (kit::Random::unit() * 2 - 1) * e->velocityRange;
                Emitter::Particle p;
                // The origin falls anywhere in a box of the emitter's size centred on its
                // position.
                p.origin = QPointF(e->position.x() + (kit::Random::unit() - 0.5) * e->size.width(),
                                   e->position.y() + (kit::Random::unit() - 0.5) * e->size.height());
                p.velocity = QPointF(std::cos(a) * v, std::sin(a) * v);
                p.bornAt = now;
                auto* heart = new kit::ImageView(e->image);
                heart->setBackgroundColor(Qt::transparent);
                heart->setFrame(QRectF(p.origin * k, QSizeF(20 * k, 20 * k)));
                addSubview(heart);
                p.view = heart;
                e->particles.append(p);
            }
        }
        for (auto it = e->particles.begin(); it != e->particles.end();) {
            // The particle's own time runs at the emitter's speed.
            const double t = (now - it->bornAt) * e->speed;
            // With the defaults, speed 2 and lifetime 60, a heart lives 30 real seconds; one whose
            // view was deleted elsewhere is dropped at once.
            if (!it->view || t > e->lifetime) {
                if (it->view) {
                    it->view->removeFromSuperview();
                    it->view->deleteLater();
                }
                it = e->particles.erase(it);
                continue;
            }
            // Constant velocity plus a fall of 10·t²: t = 2 adds 40 downward. The result is then
            // scaled by k, like the birth frame.
            const QPointF at = it->origin + it->velocity * t + QPointF(0, 0.5 * 20 * t * t);
            it->view->setFrame(QRectF(at * k, QSizeF(20 * k, 20 * k)));
            ++it;
        }
    }
}

void NHFighterView::addAnimationsMoveToPoint(const QPointF& start, const QPointF& end)
{
    path_ = NHGiftPath::build(start, curveControlAndEndPoints_, end);
    // The fighter keeps scale 1 throughout; only its position follows the path.
    place(positionAt(0), 1.0);
    drive(kFlightDuration, [this](double elapsed) { place(positionAt(elapsed), 1.0); });
}

QPointF NHFighterView::positionAt(double elapsed) const
{
    // The fighter's path spans the whole flight of about 11.67 s, so elapsed 5.83 is halfway.
    return path_.pointAt(std::clamp(elapsed / kFlightDuration, 0.0, 1.0));
}
