#pragma once

#include "platform/core/time/Timer.h"
#include "common/banners/ZXPageControl.h"
#include "common/banners/ZXRollViewDelegate.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/ScrollViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"
#include "platform/core/time/TimePoint.h"

#include <QColor>
#include <QList>
#include <QPointer>


// A horizontal pager that wraps around endlessly, rolls on to the next page
// by itself, shows page dots near its bottom edge and reports taps.
//
// For n pages it keeps n + 2 page containers side by side in a paging scroll
// view: page p sits in slot p + 1, slot 0 repeats the last page and slot
// n + 1 the first, and passing either end jumps (unseen) to the twin slot.
// Only the current slot and its two neighbours are filled, by the data source.
// Nothing is shown before the first reloadViews.
class ZXRollView : public kit::View, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit ZXRollView(QWidget* parent = nullptr);
    explicit ZXRollView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZXRollView() override;

    // Held weakly (the delegate must be a QObject).
    void setDelegate(ZXRollViewDelegate* delegate) { delegate_.set(delegate); }
    ZXRollViewDelegate* delegate() const { return delegate_.get(); }

    bool autoRolling() const { return autoRolling_; }
    void setAutoRolling(bool on) { autoRolling_ = on; }
    double autoRollingTimeInterval() const { return autoRollingTimeInterval_; }
    // Taken only between 1.6 s and 6.0 s; anything else keeps the interval.
    void setAutoRollingTimeInterval(double seconds);
    double interitemSpacing() const { return interitemSpacing_; }
    void setInteritemSpacing(double spacing);
    double indicatorToBottomSpacing() const { return indicatorToBottomSpacing_; }
    void setIndicatorToBottomSpacing(double spacing);
    bool hideIndicatorForSinglePage() const { return hideIndicatorForSinglePage_; }
    void setHideIndicatorForSinglePage(bool on);
    QColor pageIndicatorColor() const { return pageIndicatorColor_; }
    void setPageIndicatorColor(const QColor& color);
    QColor currentPageIndicatorColor() const { return currentPageIndicatorColor_; }
    void setCurrentPageIndicatorColor(const QColor& color);
    // Dot pictures: once both are valid pictures the dots are drawn with them
    // (a ZXPageControl takes the colour dots' place, for good).
    kit::Image pageIndicatorImage() const { return pageIndicatorImage_; }
    void setPageIndicatorImage(const kit::Image& image);
    kit::Image currentPageIndicatorImage() const { return currentPageIndicatorImage_; }
    void setCurrentPageIndicatorImage(const kit::Image& image);
    // 1: colour dots, 2: picture dots.
    unsigned rollViewIndicatorStyle() const { return rollViewIndicatorStyle_; }
    ZXPageControl* pageControlImage() const { return pageControlImage_; }
    kit::ImageView::ContentMode imageContentMode() const { return imageContentMode_; }
    void setImageContentMode(kit::ImageView::ContentMode mode) { imageContentMode_ = mode; }

    void reloadViews();
    // Stops rolling for good and lets go of both delegates.
    void invalidate();
    // A clipping image view in imageContentMode, for data sources.
    kit::ImageView* createImageView() const;

    long currentPage() const { return currentPage_; }
    long numberOfPages() const { return numberOfPages_; }
    kit::ScrollView* scrollView() const { return scrollView_; }
    kit::PageControl* pageControlColor() const { return pageControlColor_; }
    const QList<kit::View*>& rollViews() const { return rollViews_; }
    unsigned cycleCounter() const { return cycleCounter_; }
    // A finger is down somewhere on the pager (on a page's own controls too):
    // it does not roll on under the finger.
    bool isTouched() const { return touched_; }

    // The tick period, credited per tick towards the interval.
    static constexpr double kTickPeriod = 0.1;

    // kit::ScrollViewDelegate
    void scrollViewDidScroll(kit::ScrollView* scrollView) override;
    void scrollViewWillBeginDragging(kit::ScrollView* scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView* scrollView) override;

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponent();
    void reSetFrame();
    void refreshViews();
    void timerTicking();
    void tapped();
    void setCurrentPage(long page);
    void decideIndicatorImage();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void setNumberOfPages(long pages);

    kit::WeakDelegate<ZXRollViewDelegate> delegate_;
    bool autoRolling_ = true;
    double autoRollingTimeInterval_ = 3.0;
    double interitemSpacing_ = 8.0;
    double indicatorToBottomSpacing_ = 8.0;
    bool hideIndicatorForSinglePage_ = false;
    QColor pageIndicatorColor_, currentPageIndicatorColor_;
    kit::ImageView::ContentMode imageContentMode_ = kit::ImageView::ContentMode::AspectFill;

    bool counting_ = false;
    double wSelf_ = 0, hSelf_ = 0, wScrollView_ = 0;
    QPointer<kit::ScrollView> scrollView_;
    QList<kit::View*> rollViews_;
    QPointer<kit::PageControl> pageControlColor_;
    QPointer<ZXPageControl> pageControlImage_;
    kit::Image pageIndicatorImage_, currentPageIndicatorImage_;
    unsigned rollViewIndicatorStyle_ = 1;
    long currentPage_ = 0;
    long numberOfPages_ = 0;
    QPointer<kit::Timer> timer_;
    unsigned cycleCounter_ = 0;
    bool invalidated_ = false;
    bool touched_ = false;
    kit::TimePoint pausedUntil_;
};
