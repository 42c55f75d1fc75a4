#include "account/menu/KTSliderBottomBtn.h"

#include <QFontMetricsF>

KTSliderBottomBtn::KTSliderBottomBtn(QWidget* parent) : kit::Button(kit::Button::Type::Custom, parent) {}

QRectF KTSliderBottomBtn::imageRect() const
{
    const kit::Image img = currentImage();
    const QRectF box(20, 7.5, 25, 25);
    if (img.isNull() || img.size().isEmpty())
        return box;
    // Aspect fit inside the box.
    QSizeF s = img.size().scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
}

QRectF KTSliderBottomBtn::titleRect() const
{
    // The title is drawn centred in this rectangle: make it as wide as the
    // text (at most the room left) so that it starts at x 60.
    const double room = qMax(0.0, bounds().width() - 60);
    const double width = qMin(room, QFontMetricsF(font()).horizontalAdvance(currentTitle()));
    return QRectF(60, 0, width, bounds().height());
}
