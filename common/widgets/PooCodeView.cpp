/*
 * Draws a picture code of random digits with ten random coloured lines over it. change rebuilds
 * the digit set, picks kCodeLength random characters and asks for a redraw; the constructor and
 * every mouse press call it. draw places each character at a random spot inside its own slot of
 * the width. Positions and lines are chosen again on every paint, while the code itself changes
 * only through change.
 */
#include "common/widgets/PooCodeView.h"

#include "platform/core/system/Random.h"
#include "platform/ui/graphics/Font.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kCodeLength = 4;
constexpr int kNoiseLines = 10;

// A random value below k; 0 when the range is empty.
quint32 below(double k)
{
    // Floors k and takes the random value modulo it; k 12.7 gives 0 to 11, and any k below 1 gives
    // 0, which avoids a modulo by zero.
    const double whole = std::floor(k);
    if (whole < 1)
        return 0;
    return kit::Random::next32() % quint32(whole);
}

} // namespace

PooCodeView::PooCodeView(QWidget* parent) : kit::View(parent)
{
    setCornerRadius(5);
    setClipsToBounds(true);
    setBackgroundColor(Qt::white);
    // The view has a code from construction on.
    change();
}

PooCodeView::PooCodeView(const QRectF& frame, QWidget* parent) : PooCodeView(parent) { setFrame(frame); }

void PooCodeView::change()
{
    changeArray_.clear();
    // The digits 0 to 9 are rebuilt on each call.
    for (int d = 0; d <= 9; ++d)
        changeArray_ << QString::number(d);
    changeString_.clear();
    // An empty character set gives no characters rather than a division by zero.
    if (!changeArray_.isEmpty()) {
        for (int i = 0; i < kCodeLength; ++i)
            changeString_ += changeArray_.at(int(kit::Random::next32() % quint32(changeArray_.size())));
    }
    update();
}

void PooCodeView::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press keeps it from going on to parent widgets.
    e->accept();
    change();
}

void PooCodeView::draw(QPainter& painter)
{
    kit::View::draw(painter);
    const QFont font = kit::Font::system(20);
    const QSizeF s = QFontMetricsF(font).size(Qt::TextSingleLine, QStringLiteral("S"));
    const double w = bounds().width();
    const double h = bounds().height();
    const int length = int(changeString_.size());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    for (int i = 0; i < length; ++i) {
        // Example: w 100 and a glyph 12 wide give slots of 25, and character i lands between x i x
        // 25 and i x 25 + 12, inside its slot.
        const double slot = w / length;
        const double x = below(slot - s.width()) + i * slot;
        const double y = below(h - s.height());
        // y is the glyph's top, chosen below h minus the glyph height; adding the ascent turns it
        // into the baseline that drawText needs.
        painter.drawText(QPointF(x, y + metrics.ascent()), changeString_.mid(i, 1));
    }
    for (int i = 0; i < kNoiseLines; ++i) {
        // Each channel is one of 0.00 to 0.99.
        const QColor c = QColor::fromRgbF(float(kit::Random::next32() % 100) / 100.0f,
                                          float(kit::Random::next32() % 100) / 100.0f,
                                          float(kit::Random::next32() % 100) / 100.0f);
        painter.setPen(QPen(c, 1));
        // Both ends of a line fall anywhere inside the bounds.
        const QPointF a(below(w), below(h));
        const QPointF b(below(w), below(h));
        painter.drawLine(a, b);
    }
}
