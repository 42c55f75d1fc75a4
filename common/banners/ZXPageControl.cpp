/*
 * Keeps one image view per page as a subview, adding or deleting views so that their count matches
 * the page count. The current page is marked by swapping its dot's picture. layoutDots places and
 * repaints every dot, and updateHidden hides the control when there are no pages, or when there is
 * a single page and hiding for it is on.
 */
#include "common/banners/ZXPageControl.h"

ZXPageControl::ZXPageControl(const kit::Image& pageIndicatorImage, const kit::Image& currentPageIndicatorImage,
                             QWidget* parent)
    : kit::View(parent), pageIndicatorImage_(pageIndicatorImage), currentPageIndicatorImage_(currentPageIndicatorImage)
{
    // Touches pass through to whatever lies underneath.
    setUserInteractionEnabled(false);
    updateHidden();
}

void ZXPageControl::setHidesForSinglePage(bool hides)
{
    hidesForSinglePage_ = hides;
    updateHidden();
}

void ZXPageControl::setNumberOfPages(unsigned long pages)
{
    while (imgViews_.size() < qsizetype(pages)) {
        auto* dot = new kit::ImageView;
        dot->setContentMode(kit::ImageView::ContentMode::AspectFit);
        addSubview(dot);
        imgViews_.append(dot);
    }
    // Surplus dots are deleted from the end, so the dots that remain keep their indices.
    while (imgViews_.size() > qsizetype(pages))
        delete imgViews_.takeLast();
    numberOfPages_ = pages;
    layoutDots();
    updateHidden();
}

void ZXPageControl::setCurrentPage(unsigned long page)
{
    if (numberOfPages_ == 0)
        return;
    // The old current dot goes back to the plain picture before the new one is marked; an index
    // out of range is skipped, but page is stored all the same.
    if (currentPage_ < static_cast<unsigned long>(imgViews_.size()))
        imgViews_[qsizetype(currentPage_)]->setImage(pageIndicatorImage_);
    if (page < static_cast<unsigned long>(imgViews_.size()))
        imgViews_[qsizetype(page)]->setImage(currentPageIndicatorImage_);
    currentPage_ = page;
}

void ZXPageControl::layoutSubviews() { layoutDots(); }

void ZXPageControl::layoutDots()
{
    const double h = bounds().height();
    const double m = double(imgViews_.size());
    // A row is m dots of height h plus m−1 gaps of 8: with height 10, 3 dots and width 100, the
    // row is 46 wide and starts at 27.
    const double left = (bounds().width() - (m * (h + 8) - 8)) * 0.5;
    for (qsizetype i = 0; i < imgViews_.size(); ++i) {
        imgViews_[i]->setFrame(QRectF(left + double(i) * (h + 8), 0, h, h));
        // Each dot's picture is chosen here, so dots that were just added show the right state.
        imgViews_[i]->setImage(qsizetype(currentPage_) == i ? currentPageIndicatorImage_ : pageIndicatorImage_);
    }
}

void ZXPageControl::updateHidden()
{
    setViewHidden((hidesForSinglePage_ && numberOfPages_ == 1) || numberOfPages_ == 0);
}
