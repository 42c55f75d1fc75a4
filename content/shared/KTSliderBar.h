#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>

namespace kit {
class ScrollView;
}

// Pieces the home tab's channel bar and the school tab's category bar build
// alike.
namespace KTSliderBar {

// The bar's horizontal strip: white, no indicators, no bounce.
kit::ScrollView* makeStrip(const QRectF& frame);

// Takes every button off the strip; they go once the current event is over.
void clearStrip(kit::ScrollView* strip);

// The buttons of `buttons` that still exist, in order.
template <class T>
QList<T*> alive(const QList<QPointer<T>>& buttons)
{
    QList<T*> out;
    for (const auto& b : buttons)
        if (b)
            out.append(b);
    return out;
}

} // namespace KTSliderBar
