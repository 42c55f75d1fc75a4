#pragma once

#include "live/room/LiveAnimationView.h"
#include "platform/ui/view/View.h"
#include "platform/core/time/TimePoint.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QPointer>
#include <deque>

// The floating hearts of a room, all drawn by one view that lies over the
// whole room and lets every touch through. Each heart pops up at the lower
// right, rises along its random curve and fades away in 6 s, exactly as one
// LiveAnimationView would. The view steps every heart on the display's frame
// ticks (FrameClock) while any floats, so the hearts are repainted in the
// same pass as the rest of the frame's changes; a heart arriving waits for
// the next tick, and no tick is asked for while none floats. A step works out
// each heart's look once (on the kit clock), and the view draws those looks,
// repainting only where hearts were and are.
//
// At most kMaxHearts float at once: a heart beyond that takes the place of
// the oldest one, which goes at once (a burst shows its newest hearts).
class LiveHeartsView : public kit::View {
    Q_OBJECT
public:
    static constexpr int kMaxHearts = 60;
    static constexpr double kHeartSide = 40;

    // A heart's look at a given kit time: its tip, scale and alpha.
    struct Look {
        QPointF tip;
        double scale = 0;
        double alpha = 0;
    };
    struct Heart {
        QColor fillColor;
        QImage sprite; // the heart drawn once at full size, filled and outlined
        LiveAnimationView::FlightPath path;
        kit::TimePoint started;
        Look look;          // as of the latest step (nothing shown before the first)
    };

    // Covers room (and follows its size).
    explicit LiveHeartsView(kit::View* room);

    // Floats one heart from (width / 1.2, height - 100) of the room and
    // brings the hearts above everything in it.
    void floatHeart();

    const std::deque<Heart>& hearts() const { return hearts_; }
    int count() const { return int(hearts_.size()); }

    static Look lookAt(const Heart& heart, kit::TimePoint now);
    // Steps taken so far, for tests that check what a heart costs.
    quint64 steps() const { return steps_; }
    // Whether a step waits for the next frame tick.
    bool isStepping() const { return stepping_; }

protected:
    void draw(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void stepOnNextFrame();
    // Where a heart with this look is drawn, with a margin for its outline.
    static QRect boundsOf(const Look& look);
    // The heart in a colour: its filled shape and its outline, each drawn
    // once per pixel ratio, put together.
    static QImage spriteOf(const QColor& fill, qreal devicePixelRatio);

    QPointer<kit::View> room_;
    const QObject* roomObject_; // only compared, never read

    std::deque<Heart> hearts_;
    bool stepping_ = false;
    QRegion painted_; // what the last tick asked to repaint
    quint64 steps_ = 0;
};
