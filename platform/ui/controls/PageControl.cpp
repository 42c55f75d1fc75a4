/*
 * Draws a row of page dots centred in the bounds, the current page's dot in its own colour. Each
 * setter stores its value and asks for a repaint. Changing the page count also clamps the current
 * page again, so it stays in range.
 */
#include "platform/ui/controls/PageControl.h"

#include <QPainter>
#include <algorithm>

namespace kit {

PageControl::PageControl(QWidget* parent) : Control(parent) { setUserInteractionEnabled(false); }

void PageControl::setNumberOfPages(int pages)
{
    pages_ = std::max(0, pages);
    // Clamps the current page to the new count: on page 4 of 5, cutting to 3 pages moves it to 2.
    // With 0 pages it becomes 0.
    setCurrentPage(current_);
    update();
}

void PageControl::setCurrentPage(int page)
{
    current_ = pages_ > 0 ? std::clamp(page, 0, pages_ - 1) : 0;
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    hidesForSingle_ = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor& c)
{
    dotColor_ = c;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& c)
{
    currentColor_ = c;
    update();
}

void PageControl::draw(QPainter& p)
{
    if (pages_ <= 0 || (pages_ == 1 && hidesForSingle_))
        return;
    // Row width for 3 pages is 3*7 + 2*9 = 39 points. x starts where that row is centred, and goes
    // negative when the view is narrower than the row.
    const double width = pages_ * kDotSize + (pages_ - 1) * (kDotSpacing);
    double x = (bounds().width() - width) / 2;
    const double y = (bounds().height() - kDotSize) / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < pages_; ++i) {
        p.setBrush(i == current_ ? currentColor_ : dotColor_);
        p.drawEllipse(QRectF(x, y, kDotSize, kDotSize));
        x += kDotSize + kDotSpacing;
    }
}

} // namespace kit
