#pragma once

#include <QRectF>
#include <QSizeF>

namespace kit {

// The main screen: 375 x 667 points unless set (tests and the demo may
// choose another size before windows are made).
class Screen {
public:
    static QSizeF mainSize();
    static QRectF mainBounds() { return QRectF(QPointF(0, 0), mainSize()); }
    static void setMainSize(const QSizeF& size);
    static double scale() { return 1.0; }
};

} // namespace kit
