#pragma once

#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/View.h"

#include <QList>

// A page control that draws each dot with one of two pictures: square dots
// as large as the control is high, 8 points apart, centred as a row. It
// takes no touches.
class ZXPageControl : public kit::View {
    Q_OBJECT
public:
    ZXPageControl(const kit::Image& pageIndicatorImage, const kit::Image& currentPageIndicatorImage,
                  QWidget* parent = nullptr);

    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    unsigned long numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(unsigned long pages);
    unsigned long currentPage() const { return currentPage_; }
    // Nothing while there are no pages; the page must be below the count.
    void setCurrentPage(unsigned long page);
    kit::Image pageIndicatorImage() const { return pageIndicatorImage_; }
    kit::Image currentPageIndicatorImage() const { return currentPageIndicatorImage_; }
    const QList<kit::ImageView*>& imgViews() const { return imgViews_; }

protected:
    void layoutSubviews() override;

private:
    void layoutDots();
    void updateHidden();

    bool hidesForSinglePage_ = false;
    unsigned long currentPage_ = 0;
    unsigned long numberOfPages_ = 0;
    kit::Image pageIndicatorImage_;
    kit::Image currentPageIndicatorImage_;
    QList<kit::ImageView*> imgViews_;
};
