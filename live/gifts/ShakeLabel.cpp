#include "live/gifts/ShakeLabel.h"

#include "platform/core/time/Guard.h"
#include "platform/ui/view/Animation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

ShakeLabel::ShakeLabel(QWidget* parent) : kit::Label(parent) {}

void ShakeLabel::setBorderColor(const QColor& color)
{
    borderColor_ = color;
    update();
}

void ShakeLabel::startAnimWithDuration(double duration)
{
    // The key frames and the spring are this label's own animations: they end
    // with it.
    kit::Animation::animateKeyframes(
        duration, 0,
        [this] {
            kit::Animation::addKeyframe(0, 0.5, [this] { setTransform(QTransform::fromScale(4.0, 4.0)); });
            kit::Animation::addKeyframe(0.5, 0.5, [this] { setTransform(QTransform::fromScale(0.8, 0.8)); });
        },
        kit::guard(this, [this](bool) {
            kit::Animation::animateSpring(0.25, 0, 0.4, 10, [this] { setTransform(QTransform()); }, {}, this);
        }),
        this);
}

void ShakeLabel::draw(QPainter& painter)
{
    // Outline first (a wide round stroke in the border colour), then the
    // text itself filled over it, so the digits stand out on any picture.
    const QString line = text();
    if (line.isEmpty())
        return;
    QFontMetricsF fm(font());
    double x = 0;
    const double lw = fm.horizontalAdvance(line);
    if (textAlignment() & Qt::AlignHCenter)
        x = (bounds().width() - lw) / 2;
    else if (textAlignment() & Qt::AlignRight)
        x = bounds().width() - lw;
    const double y = (bounds().height() - fm.height()) / 2 + fm.ascent();
    QPainterPath path;
    path.addText(QPointF(x, y), font(), line);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(borderColor_, 5);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(path, pen);
    painter.fillPath(path, textColor());
    painter.restore();
}
