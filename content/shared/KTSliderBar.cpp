/*
 * Shared parts of the slider bars: building a plain horizontal strip and emptying it.
 */
#include "content/shared/KTSliderBar.h"

#include "platform/ui/view/ScrollView.h"

namespace KTSliderBar {

kit::ScrollView* makeStrip(const QRectF& frame)
{
    auto* scroll = new kit::ScrollView(frame);
    scroll->setBackgroundColor(Qt::white);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setBounces(false);
    return scroll;
}

void clearStrip(kit::ScrollView* strip)
{
    for (kit::View* v : strip->subviews()) {
        v->removeFromSuperview();
        // Each button is taken off at once but deleted only when control returns to the event
        // loop, so a button whose tap is still being handled outlives the call.
        v->deleteLater();
    }
}

} // namespace KTSliderBar
