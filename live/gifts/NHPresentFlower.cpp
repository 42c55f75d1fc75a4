/*
 * Shows a gift banner that slides in from the left and keeps a red count of gifts beside it. The
 * constructor builds the views and slides them in, and each continuePresentFlowers call, the first
 * made during construction, counts one gift and pops the count label with the chosen effect. The
 * slide's end and each pop's end start a one-second timer if none runs. Each tick adds to a
 * count-down shared by all banners, and each announcement resets it to zero; on the tick that
 * reaches autoHiddenTime the banner fades for a second and deletes itself. Pops are tied to a
 * child QObject that a new pop deletes before starting its own.
 */
#include "live/gifts/NHPresentFlower.h"

#include "platform/core/time/Guard.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

const QString kBundle = QStringLiteral("resource.bundle");

// One count-down for the whole class: every banner's ticks advance it and
// every announcement resets it.
int gCountDown = 0;

kit::Label* smallLabel(const QString& text, const QRectF& frame)
{
    auto* l = new kit::Label(text);
    l->setFont(kit::Font::system(11));
    l->setBackgroundColor(kit::Color::clear());
    l->setFrame(frame);
    return l;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

} // namespace

// The first gift is counted here: addFlowerView ends in movePosition, which calls
// continuePresentFlowers, so num_ is 1 once construction returns.
NHPresentFlower::NHPresentFlower(const QRectF& frame, int effect, QWidget* parent)
    : kit::View(parent)
{
    setFrame(frame);
    setBackgroundColor(kit::Color::clear());
    effect_ = effect;
    setDurations();
    addFlowerView();
}

// Only sets the frame and the clear background and logs a warning; no banner, count label or timer
// is made.
NHPresentFlower::NHPresentFlower(const QRectF& frame, QWidget* parent)
    : kit::View(parent)
{
    setFrame(frame);
    setBackgroundColor(kit::Color::clear());
    qDebug().noquote() << QStringLiteral("请不要用此方法创建！！\n 用initWithFrame: presentFlowerEffect: 方法创建");
}

NHPresentFlower::~NHPresentFlower() = default;

int NHPresentFlower::countDown() { return gCountDown; }

// kNotSet marks each value as unset, so each effect uses its own defaults until a setter stores a
// real value.
void NHPresentFlower::setDurations()
{
    speed_ = kNotSet;
    spring_ = kNotSet;
    duration_ = kNotSet;
}

void NHPresentFlower::addFlowerView()
{
    const double h = frame().height();
    auto* banner = new kit::ImageView(kit::Image::named(QStringLiteral("gift_banner"), kBundle));
    // The banner is 200 wide and as tall as this view.
    banner->setFrame(QRectF(0, 0, 200, h));
    banner->setBackgroundColor(kit::Color::clear());
    addSubview(banner);
    flowerView_ = banner;

    auto* avatar = new kit::ImageView;
    avatar->setFrame(QRectF(5, 0, 50, 50));
    avatar->setCornerRadius(25);
    avatar->setClipsToBounds(true);
    avatar->setBackgroundColor(Qt::red);
    banner->addSubview(avatar);
    banner->addSubview(smallLabel(QStringLiteral("my name"), QRectF(55, 0, 80, 25)));
    banner->addSubview(smallLabel(QStringLiteral("送了一朵樱花雨"), QRectF(55, 25, 80, 25)));
    auto* gift = new kit::ImageView(kit::Image::named(QStringLiteral("old_gift_49"), kBundle));
    // The gift picture sits 30 in from the banner's right edge and 15 above its top, so it
    // overhangs both.
    gift->setFrame(QRectF(banner->frame().width() - 30, -15, 50, 50));
    gift->setBackgroundColor(kit::Color::clear());
    banner->addSubview(gift);

    auto* count = new kit::Label;
    // The count starts where the gift picture ends, x 220, and is a child of this view rather than
    // the banner. It must exist before movePosition runs, because that announcement writes its
    // text.
    count->setFrame(QRectF(gift->frame().right(), 0, 60, 30));
    count->setTextColor(Qt::red);
    count->setTextAlignment(Qt::AlignHCenter);
    count->setBackgroundColor(kit::Color::clear());
    addSubview(count);
    floweNum_ = count;

    movePosition();
}

void NHPresentFlower::movePosition()
{
    // The centre slides from half a width left of the screen to the middle;
    // the bottom edge stands at kBottomY. One second at speed 1.8.
    const double w = bounds().width(), h = bounds().height();
    // For example, a 50-high view gets y 150, which puts its bottom edge at 200.
    const double y = kBottomY - h;
    setFrame(QRectF(-w, y, w, h));
    kit::Animation::animateProgress(
        this, 1.0 / 1.8, 0, kit::Animation::Curve::Linear,
        kit::guard(this, [this, w, h, y](double p) { setFrame(QRectF(lerp(-w, 0, p), y, w, h)); }),
        kit::guard(this, [this](bool) { animationDidStop(); }));
    // Only the first pop waits 0.5 s; once isShow_ is set, continuePresentFlowers drops the delay
    // to 0 for later announcements.
    beginTime_ = 0.5;
    continuePresentFlowers();
}

void NHPresentFlower::continuePresentFlowers()
{
    if (isShow_)
        beginTime_ = 0;
    // Resets the shared count-down and drops the running timer, so the quiet ticks start over only
    // after this pop ends.
    gCountDown = 0;
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
    changeFlowerNum();
    switch (effect_) {
    case Spring:
        presentFlowerEffectSpring();
        break;
    case Shake:
        presentFlowerEffectShake();
        break;
    case Normal:
        presentFlowerEffectNormal();
        break;
    // Any other effect counts the gift but starts no pop, so this call starts no timer.
    default:
        break;
    }
    isShow_ = true;
}

void NHPresentFlower::changeFlowerNum()
{
    // Counts even when the label is gone.
    ++num_;
    if (!floweNum_)
        return;
    floweNum_->setText(QStringLiteral("X %1").arg(num_));
    floweNum_->setFont(kit::Font::system(22));
}

void NHPresentFlower::popScale(double delay, double duration, std::function<double(double)> scaleAt,
                               std::function<void()> onEnd)
{
    // A new pop takes the place of one still running.
    delete pop_.data();
    // The new pop gets a fresh owner object, and its end handler clears pop_ only if no newer pop
    // has replaced it.
    auto* pop = new QObject(this);
    pop_ = pop;
    auto setScale = kit::guard(this, [this](double s) {
        if (kit::Label* l = floweNum_)
            kit::Animation::performWithoutAnimation([l, s] { l->setTransform(QTransform::fromScale(s, s)); });
    });
    kit::Animation::animateProgress(
        pop, std::max(duration, 0.0), std::max(delay, 0.0), kit::Animation::Curve::Linear,
        [setScale, scaleAt](double p) { setScale(scaleAt(p)); },
        kit::guard(this, [this, pop, setScale, onEnd](bool) {
            setScale(1.0); // the label is back at its own size
            if (pop_ == pop)
                pop_ = nullptr;
            pop->deleteLater();
            if (onEnd)
                onEnd();
        }));
}

void NHPresentFlower::presentFlowerEffectNormal()
{
    // The scale drops linearly from 4 to the last scaleValue entry (1.1 by default) over duration
    // divided by speed, 0.6/2.8 ≈ 0.21 s by default; a speed of 0 or less uses the duration as it
    // is.
    const double to = scaleValue_.isEmpty() ? 1.1 : scaleValue_.last();
    const double speed = speed_ == kNotSet ? 2.8 : speed_;
    const double duration = duration_ == kNotSet ? 0.6 : duration_;
    popScale(beginTime_, speed > 0 ? duration / speed : duration, [to](double p) { return lerp(4.0, to, p); },
             kit::guard(this, [this] { animationDidStop(); }));
}

void NHPresentFlower::presentFlowerEffectShake()
{
    const QList<double> values =
        scaleValue_.isEmpty() ? QList<double>{4.2, 3.5, 1.2, 3.8, 3.3, 3.0, 2.0, 1.0} : scaleValue_;
    // Keyframes are spread evenly over 1/1.8 s. With the eight defaults, p = 0.5 gives x = 3.5, i
    // = 3 and a scale halfway from 3.8 to 3.3, which is 3.55. The min keeps i + 1 in range at p =
    // 1, giving 1.0, and a single value holds constant.
    popScale(beginTime_, 1.0 / 1.8, [values](double p) {
        if (values.size() == 1)
            return values.first();
        const double x = p * (values.size() - 1);
        const int i = std::min(int(values.size()) - 2, int(x));
        return lerp(values[i], values[i + 1], x - i);
    }, kit::guard(this, [this] { animationDidStop(); }));
}

void NHPresentFlower::presentFlowerEffectSpring()
{
    // Here speed is read as the spring's initial velocity, 9.8 by default, and spring as its
    // damping, 0.2; the scale swings from 1 toward the last scaleValue entry, 3.2 by default.
    const double to = scaleValue_.isEmpty() ? 3.2 : scaleValue_.last();
    const double duration = duration_ == kNotSet ? 0.5 : duration_;
    const double damping = spring_ == kNotSet ? 0.2 : spring_;
    const double velocity = speed_ == kNotSet ? 9.8 : speed_;
    popScale(beginTime_, duration, [to, damping, velocity](double p) {
        const double k = kit::Animation::curveValue(kit::Animation::Curve::Spring, p, damping, velocity);
        return lerp(1.0, to, k);
    }, kit::guard(this, [this] {
        // Its end sets the font again and starts the count-down.
        if (floweNum_)
            floweNum_->setFont(kit::Font::system(22));
        createTimer();
    }));
}

void NHPresentFlower::animationDidStop() { createTimer(); }

void NHPresentFlower::createTimer()
{
    // At most one timer runs, and none starts once the fade has begun.
    if (timer_ || fading_)
        return;
    // Ticks once a second in the default run-loop mode.
    timer_ = kit::Timer::repeating(1.0, this, [this] { hiddenSelf(); }, kit::RunLoopMode::Default);
}

void NHPresentFlower::hiddenSelf()
{
    // The count is shared, so every banner's ticks add to it. This banner fades only on the tick
    // where the count equals autoHiddenTime_ exactly: with 3, that is the third tick after the
    // last reset.
    ++gCountDown;
    qDebug().noquote() << QStringLiteral("coundDown:%1").arg(gCountDown);
    if (gCountDown != autoHiddenTime_)
        return;
    // fading_ keeps createTimer from starting a new timer during the one-second fade.
    fading_ = true;
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
    kit::Animation::animate(
        1.0, [this] { setAlpha(0.02); },
        kit::guard(this, [this](bool) {
            // After the fade, the remaining animations and any pop are removed before the view
            // leaves its superview and is deleted later.
            kit::Animation::removeAll(this);
            delete pop_.data();
            removeFromSuperview();
            deleteLater();
        }),
        this);
}

double NHPresentFlower::countScale() const
{
    // Reads the horizontal scale factor of the label's transform, which popScale sets equally on
    // both axes.
    return floweNum_ ? floweNum_->transform().m11() : 1.0;
}
