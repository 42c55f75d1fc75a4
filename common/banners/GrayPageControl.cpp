/*
 * Draws a page control's dots from two pictures, falling back to red and light-grey circles when a
 * picture is missing. setCurrentPage rebuilds dots_, one flag per page marking the current one,
 * and draw lays the dots out from that list in a row centred in the bounds.
 */
#include "common/banners/GrayPageControl.h"

#include <QPainter>

GrayPageControl::GrayPageControl(const QRectF& frame, QWidget* parent) : kit::PageControl(parent)
{
    setFrame(frame);
    activeImage_ = kit::Image::named(QStringLiteral("inactive_page_image"));
    inactiveImage_ = kit::Image::named(QStringLiteral("active_page_image"));
    setCurrentPage(1);
}

void GrayPageControl::setCurrentPage(int page)
{
    kit::PageControl::setCurrentPage(page);
    updateDots();
}

void GrayPageControl::updateDots()
{
    dots_.clear();
    for (int i = 0; i < numberOfPages(); ++i)
        dots_ << (i == currentPage());
    update();
}

void GrayPageControl::draw(QPainter& p)
{
    // With no pages, or with a single page while hidesForSinglePage is set, nothing is drawn.
    if (dots_.isEmpty() || (dots_.size() == 1 && hidesForSinglePage()))
        return;
    const int n = int(dots_.size());
    // For example, three dots take three dot widths plus two spacings; x starts at the point that
    // centres this row horizontally.
    const double width = n * kDotSize + (n - 1) * kDotSpacing;
    double x = (bounds().width() - width) / 2;
    const double y = (bounds().height() - kDotSize) / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (bool current : dots_) {
        const QRectF dot(x, y, kDotSize, kDotSize);
        const kit::Image& picture = current ? activeImage_ : inactiveImage_;
        if (!picture.isNull()) {
            picture.draw(p, dot);
        } else {
            p.setBrush(current ? QColor(Qt::red) : QColor(Qt::lightGray));
            p.drawEllipse(dot);
        }
        x += kDotSize + kDotSpacing;
    }
}
