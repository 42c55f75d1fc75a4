#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/view/View.h"

#include <QColor>
#include <QList>
#include <QPointer>


// The level page's progress bar: a grey pill-shaped track (10 high, from x 30
// to the right edge, 15 above the bottom) filled from its left end in the
// theme colour up to a percentage, with a bubble above that slides along.
// setPercent animates the fill and the bubble over 3 s (ease in, ease out)
// on the kit clock. The bar keeps the size it was made with.
class LXGradientProcessView : public kit::View {
    Q_OBJECT
public:
    explicit LXGradientProcessView(const QRectF& frame, QWidget* parent = nullptr);

    static constexpr double kDuration = 3.0;

    double percent() const { return percent_; }
    // 0 to 100; the change starts on the next pass of the main loop.
    void setPercent(double percent);
    void setPercent(double percent, bool animated);

    // The bubble, made on first use; it takes no touches and shows no title.
    kit::Button* numberMark();
    // The track and the fill as drawn now (in the bar's coordinates).
    QRectF trackRect() const { return track_; }
    QRectF fillRect() const;
    // What the fill will reach: (width - 30) x percent / 100.
    // Counts up to the percentage in thirtieths, every 0.1 s; nothing shows it.
    double numberPercent() const { return numberPercent_; }

    QList<QColor> colorArray() const { return colors_; }
    QList<double> colorLocationArray() const { return locations_; }

protected:
    void draw(QPainter& painter) override;

private:
    void changeNumber();

    double percent_ = 0;
    QRectF track_;
    double fillShown_ = 0;
    double fillTarget_ = 0;
    quint64 generation_ = 0;
    QList<QColor> colors_;
    QList<double> locations_;
    QPointer<kit::Button> numberMark_;
    QPointer<kit::Timer> numberChangeTimer_;
    double numberPercent_ = 0;
};
