/*
 * Shows an endless paged carousel whose page content comes from a delegate. For n pages it keeps
 * n+2 containers in a paged scroll view and asks the delegate to fill the three containers around
 * the current page. A repeating tick counts toward the auto-rolling interval and then slides one
 * slot forward. scrollViewDidScroll jumps across to the twin slot without animation and works out
 * the current page. Dragging, presses and backgrounding hold the rolling back; invalidate ends the
 * timer and detaches both delegates. reloadViews has to run after the delegate is set.
 */
#include "common/banners/ZXRollView.h"

#include "platform/core/system/ApplicationState.h"
#include "platform/core/data/NotificationCenter.h"

#include <algorithm>
#include <limits>

#include "platform/core/time/Clock.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/TapGestureRecognizer.h"

#include <QApplication>
#include <QEvent>
#include <cmath>

ZXRollView::ZXRollView(QWidget* parent) : kit::View(parent) { createComponent(); }

ZXRollView::ZXRollView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent) { createComponent(); }

ZXRollView::~ZXRollView() = default;

void ZXRollView::createComponent()
{
    setClipsToBounds(true);
    // The view starts with interaction off and the pager hidden; reloadViews turns both on once
    // there is at least one page.
    setUserInteractionEnabled(false);
    // 3 seconds lies inside the range the setter accepts, so this sets the default interval.
    setAutoRollingTimeInterval(3.0);
    setBackgroundColor(QColor(239, 239, 244));

    auto* scroll = new kit::ScrollView;
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setPagingEnabled(true);
    scroll->setDelegate(this);
    scroll->setViewHidden(true);
    scroll->setBackgroundColor(QColor(0, 0, 0, 0));
    addSubview(scroll);
    scrollView_ = scroll;

    auto* dots = new kit::PageControl;
    dots->setUserInteractionEnabled(false);
    addSubview(dots);
    // These tint-coloured dots are used until both indicator pictures have been set.
    pageControlColor_ = dots;

    // On the scroll view itself: it keeps the touches that land on the pages,
    // so a recogniser on the pager would never see them.
    kit::TapGestureRecognizer::attach(scroll, this, [this] { tapped(); });
    // A press on a page goes to the control under it, never to the pager:
    // the pager hears of every press and release on its way.
    qApp->installEventFilter(this);
    // Ticks in every run-loop mode, also while a list is dragged.
    timer_ = kit::Timer::repeating(kTickPeriod, this, [this] { timerTicking(); }, kit::RunLoopMode::Common);
    // No rolling while the application is in the background.
    auto& center = kit::NotificationCenter::defaultCenter();
    // Backgrounding parks the pause in the far future; returning to the foreground lets ticks
    // through again after a quarter second.
    center.observe(QString::fromLatin1(kit::ApplicationState::DidEnterBackgroundNotification), this,
                   [this](const kit::Notification&) { applicationDidEnterBackground(); });
    center.observe(QString::fromLatin1(kit::ApplicationState::WillEnterForegroundNotification), this,
                   [this](const kit::Notification&) { applicationWillEnterForeground(); });
}

void ZXRollView::applicationDidEnterBackground()
{
    // With the pause in the far future, every tick returns at the pause check until the foreground
    // handler replaces it.
    pausedUntil_ = kit::TimePoint::distantFuture();
}

void ZXRollView::applicationWillEnterForeground()
{
    cycleCounter_ = 0;
    // The 1e-9 lets a tick that lands exactly 0.25 s later pass the pause check despite rounding.
    pausedUntil_ = kit::Clock::now() + 0.25 - 1e-9;
}

void ZXRollView::setPageIndicatorImage(const kit::Image& image)
{
    pageIndicatorImage_ = image;
    decideIndicatorImage();
}

void ZXRollView::setCurrentPageIndicatorImage(const kit::Image& image)
{
    currentPageIndicatorImage_ = image;
    decideIndicatorImage();
}

void ZXRollView::decideIndicatorImage()
{
    // An image counts only when it is non-null with positive width and height; until both pictures
    // count, the tinted dots stay.
    auto valid = [](const kit::Image& i) { return !i.isNull() && i.size().width() > 0 && i.size().height() > 0; };
    if (!valid(pageIndicatorImage_) || !valid(currentPageIndicatorImage_))
        return;
    // Each complete pair of pictures replaces the picture control with a new one built from that
    // pair.
    if (pageControlImage_)
        delete pageControlImage_;
    auto* dots = new ZXPageControl(pageIndicatorImage_, currentPageIndicatorImage_);
    dots->setHidesForSinglePage(hideIndicatorForSinglePage_);
    addSubview(dots);
    pageControlImage_ = dots;
    // Style 2 makes reSetFrame size the band from the pictures and makes
    // setHideIndicatorForSinglePage address the picture control.
    rollViewIndicatorStyle_ = 2;
    if (pageControlColor_)
        pageControlColor_->removeFromSuperview();
    // A negative page count is clamped to zero before the unsigned conversion.
    dots->setNumberOfPages(static_cast<unsigned long>(std::max(0L, numberOfPages_)));
    if (numberOfPages_ > 0)
        dots->setCurrentPage(static_cast<unsigned long>(currentPage_));
    reSetFrame();
}

void ZXRollView::setAutoRollingTimeInterval(double seconds)
{
    // Accepts roughly 1.6 to 6 seconds; a value outside that range is ignored and the previous
    // interval stays.
    if (seconds >= 1.599998950958252 && seconds <= 6.000000953674316)
        autoRollingTimeInterval_ = seconds;
}

void ZXRollView::setInteritemSpacing(double spacing)
{
    interitemSpacing_ = spacing;
    reSetFrame();
}

void ZXRollView::setIndicatorToBottomSpacing(double spacing)
{
    indicatorToBottomSpacing_ = spacing;
    reSetFrame();
}

void ZXRollView::setHideIndicatorForSinglePage(bool on)
{
    hideIndicatorForSinglePage_ = on;
    // Only the control in use gets the setting; a picture control created later takes it from
    // hideIndicatorForSinglePage_ in decideIndicatorImage.
    if (rollViewIndicatorStyle_ == 2 && pageControlImage_)
        pageControlImage_->setHidesForSinglePage(on);
    else if (pageControlColor_)
        pageControlColor_->setHidesForSinglePage(on);
}

void ZXRollView::setPageIndicatorColor(const QColor& color)
{
    pageIndicatorColor_ = color;
    if (pageControlColor_)
        pageControlColor_->setPageIndicatorTintColor(color);
}

void ZXRollView::setCurrentPageIndicatorColor(const QColor& color)
{
    currentPageIndicatorColor_ = color;
    if (pageControlColor_)
        pageControlColor_->setCurrentPageIndicatorTintColor(color);
}

kit::ImageView* ZXRollView::createImageView() const
{
    auto* v = new kit::ImageView;
    // Each new view takes the content mode that is set at the time of the call.
    v->setContentMode(imageContentMode_);
    v->setClipsToBounds(true);
    return v;
}

void ZXRollView::setCurrentPage(long page)
{
    currentPage_ = page;
    if (pageControlColor_)
        pageControlColor_->setCurrentPage(int(page));
    // The picture control gets a page only when it is within range, while the tinted control
    // receives it as it is.
    if (pageControlImage_ && page >= 0 && page < numberOfPages_)
        pageControlImage_->setCurrentPage(static_cast<unsigned long>(page));
}

void ZXRollView::setNumberOfPages(long pages)
{
    numberOfPages_ = pages;
    if (pageControlColor_)
        pageControlColor_->setNumberOfPages(int(std::max(0L, pages)));
    if (pageControlImage_)
        pageControlImage_->setNumberOfPages(static_cast<unsigned long>(std::max(0L, pages)));
}

void ZXRollView::layoutSubviews() { reSetFrame(); }

bool ZXRollView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Presses on this view or on any widget inside it count; the filter sees every widget's
        // events because it is installed on the application.
        if (w && (w == this || isAncestorOf(w)))
            touched_ = true;
    } else if (event->type() == QEvent::MouseButtonRelease && touched_) {
        // Counting starts again from the release, as after a drag.
        touched_ = false;
        cycleCounter_ = 0;
    }
    return kit::View::eventFilter(watched, event);
}

void ZXRollView::reSetFrame()
{
    if (!scrollView_)
        return;
    // Each slot is the view's width plus the spacing, while each container is only the view's
    // width: with width 300 and spacing 10, slot i starts at 310·i and the pager is 310 wide, with
    // its right 10 points clipped by this view.
    wSelf_ = frame().width();
    hSelf_ = frame().height();
    wScrollView_ = wSelf_ + interitemSpacing_;
    scrollView_->setFrame(QRectF(0, 0, wScrollView_, hSelf_));
    // The content holds every container's slot, n+2 of them after reloadViews.
    scrollView_->setContentSize(QSizeF(rollViews_.size() * wScrollView_, hSelf_));
    for (int i = 0; i < rollViews_.size(); ++i) {
        rollViews_[i]->setFrame(QRectF(i * wScrollView_, 0, wSelf_, hSelf_));
        // A container is added only if it is not already inside the content view, so repeated
        // layouts do not add it again.
        if (rollViews_[i]->parentWidget() != scrollView_->contentView())
            scrollView_->addSubview(rollViews_[i]);
    }
    // Puts the offset on slot 1, where page 0 sits after reloadViews; slot 0 holds the page before
    // it.
    scrollView_->setContentOffset(QPointF(wScrollView_, 0), false);
    double indicatorHeight = 7;
    if (rollViewIndicatorStyle_ == 2) {
        const QSizeF dot = pageIndicatorImage_.size();
        // The picture dots are as tall as the larger side of the plain picture, held between 4 and
        // 18: a 20×6 picture gives 18.
        indicatorHeight = std::clamp(std::max(dot.width(), dot.height()), 4.0, 18.0);
    }
    // The indicator band spans the full width, raised above the bottom edge by the set spacing.
    const QRectF indicator(0, hSelf_ - indicatorToBottomSpacing_ - indicatorHeight, wSelf_, indicatorHeight);
    if (pageControlColor_)
        pageControlColor_->setFrame(indicator);
    if (pageControlImage_)
        pageControlImage_->setFrame(indicator);
}

void ZXRollView::reloadViews()
{
    // Does nothing after invalidate or while there is no delegate.
    if (invalidated_ || !delegate_)
        return;
    counting_ = false;
    touched_ = false;
    const long n = delegate_->numberOfItemsInRollView(this);
    setNumberOfPages(n);
    // A single page with the indicator hidden is fixed in place; timerTicking also skips rolling
    // in that case.
    if (n == 1 && hideIndicatorForSinglePage_)
        scrollView_->setScrollEnabled(false);
    for (kit::View* v : rollViews_) {
        // What a container shows belongs to the data source: let go of it.
        for (kit::View* content : v->subviews())
            content->removeFromSuperview();
        v->removeFromSuperview();
        // The containers are deleted on the event loop, after the current call returns.
        v->deleteLater();
    }
    rollViews_.clear();
    if (n >= 1) {
        // The two extra slots let the pager move one page past either end before it jumps across
        // to the twin slot.
        for (long i = 0; i < n + 2; ++i) {
            auto* container = new kit::View;
            container->setClipsToBounds(true);
            rollViews_.append(container);
        }
        reSetFrame();
        // Page 0 is set before refreshViews, which fills the slots starting from currentPage_;
        // counting then starts again from zero.
        setCurrentPage(0);
        refreshViews();
        cycleCounter_ = 0;
        counting_ = true;
        scrollView_->setViewHidden(false);
        setUserInteractionEnabled(true);
    } else {
        scrollView_->setViewHidden(true);
        setUserInteractionEnabled(false);
    }
}

void ZXRollView::refreshViews()
{
    ZXRollViewDelegate* d = delegate_.get();
    const long n = numberOfPages_;
    const long c = currentPage_;
    // Needs slots c, c+1 and c+2, which exist only after reloadViews has built the containers;
    // otherwise nothing is filled.
    if (!d || n < 1 || rollViews_.size() < c + 3)
        return;
    // With n = 4 and c = 0 the three slots get pages 3, 0 and 1; with c = 3 they get 2, 3 and 0,
    // so the neighbours wrap around.
    d->rollViewSetViewForRollViewAtIndex(this, rollViews_[c], (c - 1 + n) % n);
    d->rollViewSetViewForRollViewAtIndex(this, rollViews_[c + 1], c);
    d->rollViewSetViewForRollViewAtIndex(this, rollViews_[c + 2], (c + 1) % n);
}

void ZXRollView::scrollViewDidScroll(kit::ScrollView* scroll)
{
    const long n = numberOfPages_;
    if (n < 1 || wScrollView_ <= 0 || invalidated_)
        return;
    const double w = wScrollView_;
    const double x = scroll->contentOffset().x();
    // Our scroll view ends a running slide when the offset is set in code:
    // jump to the twin slot once the slide has come to rest there.
    if (scroll->isScrollAnimating())
        ;
    else if (x < 0.5 * w)
        scroll->setContentOffset(QPointF(x + n * w, 0), false);
    else if (x >= (n + 0.5) * w)
        scroll->setContentOffset(QPointF(x - n * w, 0), false);
    // The jumps keep the offset within [0.5w, (n+0.5)w): with n = 3 and w = 310, an offset of 100
    // becomes 1030 and an offset of 1100 becomes 170.
    const double x2 = scroll->contentOffset().x();
    // Slot k shows page k−1, changing halfway between slots: with w = 310, an offset of 620 gives
    // (620−155)/310 = 1.5, which is page 1.
    const long page = long((x2 - 0.5 * w) / w);
    // Only a change of page refills the containers.
    if (page != currentPage_ && page >= 0 && page < n) {
        setCurrentPage(page);
        refreshViews();
    }
}

// A slide that came to rest: wrap if it ended on a twin slot.
void ZXRollView::scrollViewDidEndScrollingAnimation(kit::ScrollView* scroll) { scrollViewDidScroll(scroll); }
void ZXRollView::scrollViewDidEndDecelerating(kit::ScrollView* scroll) { scrollViewDidScroll(scroll); }

// Dragging stops the counting; letting go restarts it from zero, so a full interval passes before
// the next automatic slide.
void ZXRollView::scrollViewWillBeginDragging(kit::ScrollView*) { counting_ = false; }

void ZXRollView::scrollViewDidEndDragging(kit::ScrollView*, bool)
{
    cycleCounter_ = 0;
    counting_ = true;
}

void ZXRollView::timerTicking()
{
    const long n = numberOfPages_;
    // Nor while a finger is on it, or the pages still come to rest.
    if (invalidated_ || !viewWindow() || !counting_ || !autoRolling_ || n < 1 || scrollView_->isDragging()
        || touched_ || scrollView_->isDecelerating() || rollViews_.size() != n + 2) {
        // Any blocking condition also resets the count, so rolling resumes only after a full
        // interval.
        cycleCounter_ = 0;
        return;
    }
    // A single page with the indicator hidden never rolls.
    if (n == 1 && hideIndicatorForSinglePage_) {
        cycleCounter_ = 0;
        return;
    }
    // During a pause the count is neither reset nor advanced.
    if (kit::Clock::now() < pausedUntil_)
        return;
    // Ticks are counted rather than time measured: the slide comes on the tick where cycleCounter_
    // times kTickPeriod reaches the interval, and the 1e-9 absorbs rounding.
    if (cycleCounter_ * kTickPeriod >= autoRollingTimeInterval_ - 1e-9) {
        cycleCounter_ = 0;
        // The next tick comes a quarter second from now.
        pausedUntil_ = kit::Clock::now() + 0.25 - 1e-9;
        // Slides to the slot after the current page's slot c+1; scrollViewDidScroll updates the
        // page and jumps across from the twin when the slide comes to rest.
        scrollView_->setContentOffset(QPointF(wScrollView_ * (currentPage_ + 2), 0), true);
    } else {
        cycleCounter_ += 1;
    }
}

void ZXRollView::tapped()
{
    if (invalidated_)
        return;
    // Reports the current page, which is the index the delegate was asked to fill in the middle
    // slot.
    if (ZXRollViewDelegate* d = delegate_.get())
        d->rollViewDidTapItemAtIndex(this, currentPage_);
}

void ZXRollView::invalidate()
{
    // The flag turns reloadViews, scroll callbacks, ticks and taps into no-ops; nothing in this
    // view clears it again.
    invalidated_ = true;
    if (timer_) {
        timer_->invalidate();
        timer_->deleteLater();
        timer_ = nullptr;
    }
    // Detaching both delegates stops the pager and the data source from calling in after
    // invalidation.
    if (scrollView_)
        scrollView_->setDelegate(nullptr);
    delegate_.set(nullptr);
}
