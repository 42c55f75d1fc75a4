#include "live/room/LiveHeartsView.h"

#include "platform/core/time/Clock.h"
#include "platform/core/system/Random.h"
#include "platform/core/time/FrameClock.h"
#include "platform/ui/view/Animation.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A whole number from 0 to n - 1, as a heart draws its colour.
double random(double n) { return n < 1 ? 0 : double(kit::Random::uniform(quint32(n))); }

} // namespace

LiveHeartsView::LiveHeartsView(kit::View* room)
    : kit::View(room ? QRectF(QPointF(0, 0), room->frame().size()) : QRectF())
    , room_(room)
    , roomObject_(room)
{
    setObjectName(QStringLiteral("hearts"));
    setBackgroundColor(Qt::transparent);
    // The hearts float over the room; touches go on to what lies below.
    setUserInteractionEnabled(false);
    if (room) {
        room->addSubview(this);
        room->installEventFilter(this);
    }
}

bool LiveHeartsView::eventFilter(QObject* watched, QEvent* event)
{
    // The room's own events reach here while it is being destroyed too (a
    // window hiding on its way out): compare it as the object it was made
    // as, and read it as a view only on a resize, which a live view alone has.
    if (watched == roomObject_ && event->type() == QEvent::Resize && room_)
        setFrame(QRectF(QPointF(0, 0), room_->frame().size()));
    return kit::View::eventFilter(watched, event);
}

void LiveHeartsView::floatHeart()
{
    if (!room_)
        return;
    const double w = room_->frame().width(), h = room_->frame().height();
    Heart heart;
    // The colour's three numbers come first, then the curve's.
    const double r = random(255) / 255.0;
    const double g = random(255) / 255.0;
    const double b = random(255) / 255.0;
    heart.fillColor = QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
    heart.path = LiveAnimationView::makeFlightPath(QPointF(w / 1.2, h - 100), kHeartSide, h);
    heart.started = kit::Clock::now();
    heart.sprite = spriteOf(heart.fillColor, devicePixelRatioF());
    // The oldest goes; the next step repaints where it was.
    if (int(hearts_.size()) >= kMaxHearts)
        hearts_.pop_front();
    hearts_.push_back(heart);
    room_->bringSubviewToFront(this);
    // It pops from nothing: the next step shows it.
    stepOnNextFrame();
}

void LiveHeartsView::stepOnNextFrame()
{
    if (stepping_)
        return;
    stepping_ = true;
    kit::FrameClock::nextFrame(this, [this] {
        stepping_ = false;
        tick();
    });
}

QRect LiveHeartsView::boundsOf(const Look& look)
{
    const double side = kHeartSide * look.scale;
    return QRectF(look.tip.x() - side / 2, look.tip.y() - side, side, side).toAlignedRect().adjusted(-2, -2, 2, 2);
}

QImage LiveHeartsView::spriteOf(const QColor& fill, qreal devicePixelRatio)
{
    // The shape and the outline, drawn once per pixel ratio: a margin of a
    // point keeps the outline's antialiased edge inside.
    struct Parts {
        qreal dpr = 0;
        QImage shape;   // the filled heart's coverage, in white
        QImage outline; // the white outline
    };
    static Parts parts;
    const double dpr = std::max<qreal>(1, devicePixelRatio);
    if (parts.dpr != dpr) {
        const int px = int(std::ceil((kHeartSide + 2) * dpr));
        const QPainterPath path = LiveAnimationView::heartPath(kHeartSide, kHeartSide);
        auto draw = [&](const std::function<void(QPainter&)>& with) {
            QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(1, 1);
            with(p);
            return image;
        };
        parts.shape = draw([&](QPainter& p) { p.fillPath(path, Qt::white); });
        parts.outline = draw([&](QPainter& p) {
            p.strokePath(path, QPen(Qt::white, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        });
        parts.dpr = dpr;
    }
    // The colour where the shape covers, then the outline over it: what
    // filling and stroking the path would give.
    QImage image(parts.shape.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(fill);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, parts.shape);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, parts.outline);
    return image;
}

LiveHeartsView::Look LiveHeartsView::lookAt(const Heart& heart, kit::TimePoint now)
{
    const double elapsed = std::max(0.0, now - heart.started);
    // The pop: a spring of 0.5 s (damping 0.6, initial velocity 0.8) from
    // nothing to full size, and alpha to 0.9; the fade of 6 s laid over it.
    const double pop = elapsed >= LiveAnimationView::kPopDuration
        ? 1.0
        : kit::Animation::curveValue(kit::Animation::Curve::Spring, elapsed / LiveAnimationView::kPopDuration, 0.6,
                                     0.8);
    const double fade = kit::Animation::curveValue(kit::Animation::Curve::EaseInOut,
                                                   std::min(1.0, elapsed / LiveAnimationView::kFadeDuration));
    Look look;
    look.scale = std::max(0.0, pop);
    look.alpha = std::clamp(LiveAnimationView::kPoppedAlpha * (std::clamp(pop, 0.0, 1.0) - fade), 0.0, 1.0);
    look.tip = heart.path.duration > 0 ? heart.path.pointAt(elapsed / heart.path.duration) : heart.path.start;
    return look;
}

void LiveHeartsView::tick()
{
    ++steps_;
    const kit::TimePoint now = kit::Clock::now();
    // A heart is gone when its fade ends.
    while (!hearts_.empty() && now - hearts_.front().started >= LiveAnimationView::kFadeDuration)
        hearts_.pop_front();
    if (!hearts_.empty())
        stepOnNextFrame();
    // Repaint only where hearts were and are: the room below is redrawn
    // under them alone, not over the whole screen on every frame. Many
    // hearts make one rectangle around them all.
    constexpr int kMostRects = 16;
    QList<QRect> rects;
    QRect around;
    for (Heart& heart : hearts_) {
        heart.look = lookAt(heart, now);
        if (heart.look.scale <= 0 || heart.look.alpha <= 0)
            continue;
        const QRect r = boundsOf(heart.look);
        around |= r;
        if (rects.size() <= kMostRects)
            rects.append(r);
    }
    QRegion now_at(around);
    if (rects.size() <= kMostRects) {
        now_at = QRegion();
        for (const QRect& r : rects)
            now_at += r;
    }
    const QRegion dirty = painted_ + now_at;
    painted_ = now_at;
    if (!dirty.isEmpty())
        update(dirty.rectCount() > kMostRects ? QRegion(dirty.boundingRect()) : dirty);
}

void LiveHeartsView::draw(QPainter& p)
{
    if (hearts_.empty())
        return;
    // No smoothing: at full size a sprite is copied onto whole pixels, and
    // the half-second pop scales it by plain pixel picking; the smoothing
    // path would cost the main thread (and Qt's painting threads) most of a
    // busy room's frame.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPointF tipInSprite(kHeartSide / 2 + 1, kHeartSide + 1);
    // Each as the latest step left it: what was painted is what that step
    // asked to repaint.
    for (const Heart& heart : hearts_) {
        const Look& look = heart.look;
        if (look.scale <= 0 || look.alpha <= 0)
            continue;
        p.setOpacity(look.alpha);
        if (std::abs(look.scale - 1.0) < 1e-3) {
            p.drawImage((look.tip - tipInSprite).toPoint(), heart.sprite);
            continue;
        }
        p.save();
        // Scaled about the bottom tip, the heart's place.
        p.translate(look.tip);
        p.scale(look.scale, look.scale);
        p.translate(-tipInSprite);
        p.drawImage(QPointF(0, 0), heart.sprite);
        p.restore();
    }
}
