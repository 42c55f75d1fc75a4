/*
 * Builds a banner from a horizontally paged collection strip and a page control, turning a list of
 * banner dictionaries into models that the strip's cells show. A repeating timer calls cycleBaner,
 * which slides the strip one page past the page control's current page. scrollViewDidScroll works
 * out the page from the offset and snaps back to the first page once the offset passes the last
 * one. A swipe's deceleration drops the timer and its end starts a new one; the destructor drops
 * it as well.
 */
#include "common/banners/JXBaner.h"

#include "common/banners/JXBanerCell.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/FlowLayout.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/PageControl.h"

#include <QJsonObject>

JXBaner::JXBaner(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    // Creates the strip, the dots and the timer, then lays them out in the frame given to the
    // constructor.
    setupMainView();
}

JXBaner::~JXBaner() { setupInvalidate(); }

void JXBaner::setupMainView()
{
    // Zero line and item spacing make each item exactly one strip wide, so page offsets are whole
    // multiples of the banner's width, which scrollViewDidScroll and cycleBaner rely on.
    auto* layout = new kit::FlowLayout;
    layout->setScrollDirection(kit::FlowLayout::Direction::Horizontal);
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    flowLayout_ = layout;

    auto* strip = new kit::CollectionView(QRectF(), layout);
    // This reuse identifier must match the one dequeued in cellForItem.
    strip->registerCell("baner", [](const QString&) { return new JXBanerCell; });
    strip->setDataSource(this);
    strip->setDelegate(this);
    strip->setPagingEnabled(true);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    addSubview(strip);
    mainView_ = strip;

    auto* dots = new kit::PageControl;
    dots->setCurrentPageIndicatorTintColor(QColor(14, 41, 71));
    dots->setPageIndicatorTintColor(Qt::white);
    addSubview(dots);
    pageControl_ = dots;

    setupStartTime();
    // The frame was set before these subviews existed, so they are sized here once.
    layoutSubviews();
}

void JXBaner::layoutSubviews()
{
    const QRectF b = bounds();
    mainView_->setFrame(b);
    // The item size follows the bounds, so one banner fills the strip after every resize.
    flowLayout_->setItemSize(b.size());
    // The dots take a 20-point band across the bottom of the banner, drawn over the pictures.
    pageControl_->setFrame(QRectF(0, b.height() - 20, b.width(), 20));
}

void JXBaner::setBanerArray(const QVariantList& array)
{
    // The raw list is kept as given; its size, not that of baners_, is the page count
    // scrollViewDidScroll uses.
    banerArray_ = array;
    baners_.clear();
    // An entry that does not convert to a map gives an empty map, and so a model with empty
    // fields.
    for (const QVariant& v : array)
        baners_.append(kit::Mapper::fromJson<JXBanerModel>(QJsonObject::fromVariantMap(v.toMap())));
    mainView_->reloadData();
    pageControl_->setNumberOfPages(int(array.size()));
    // Every banner's picture is read now, at the size the strip shows it, so
    // that turning to a banner shows its picture, not the placeholder.
    for (const JXBanerModel& b : baners_)
        kit::ImageViewLoading::readAhead(QUrl(b.imageurl), bounds().size(), this);
}

int JXBaner::numberOfItems(kit::CollectionView*, int) { return int(baners_.size()); }

kit::CollectionViewCell* JXBaner::cellForItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<JXBanerCell*>(view->dequeueReusableCell("baner", indexPath));
    // The guard keeps a cell asked for with a stale index from reading past the list; such a cell
    // keeps whatever it last showed.
    if (indexPath.item() < baners_.size())
        cell->setBanerModel(baners_.at(indexPath.item()));
    return cell;
}

void JXBaner::didSelectItem(kit::CollectionView*, const kit::IndexPath& indexPath)
{
    if (indexPath.item() >= baners_.size())
        return;
    // The delegate is held weakly, so a delegate that is already gone is simply skipped.
    if (auto* d = delegate_.get())
        d->banerDidSelect(this, baners_.at(indexPath.item()));
}

void JXBaner::scrollViewDidScroll(kit::ScrollView*)
{
    const double width = bounds().width();
    if (width <= 0)
        return;
    const double x = mainView_->contentOffset().x();
    // Rounds to the nearest page: with width 320, an offset of 470 gives 1.97, which is page 1,
    // and an offset of 480 gives 2.0, which is page 2.
    pageControl_->setCurrentPage(int(x / width + 0.5));
    const int count = int(banerArray_.size());
    // With three banners of width 320, any offset beyond 640 is past the third page, so the strip
    // is put back at 0.
    if (count > 0 && x > width * (count - 1)) {
        // Past the last banner: back on the first, without animation.
        pageControl_->setCurrentPage(0);
        mainView_->setContentOffset(QPointF(0, mainView_->contentOffset().y()), false);
    }
}

void JXBaner::scrollViewWillBeginDecelerating(kit::ScrollView*) { setupInvalidate(); }

void JXBaner::scrollViewDidEndDecelerating(kit::ScrollView*) { setupStartTime(); }

void JXBaner::setupStartTime()
{
    // Any running timer is dropped first, so repeated calls replace the timer and never add a
    // second one.
    setupInvalidate();
    timer_ = kit::Timer::repeating(kInterval, this, [this] { cycleBaner(); }, kit::RunLoopMode::Common);
}

void JXBaner::setupInvalidate()
{
    if (timer_) {
        // Invalidating stops further ticks at once; the timer object itself is deleted later, on
        // the event loop.
        timer_->invalidate();
        timer_->deleteLater();
    }
    timer_ = nullptr;
}

void JXBaner::cycleBaner()
{
    // From page 2 of 3 at width 320 the target is 960, which lies past the last page;
    // scrollViewDidScroll answers by snapping back to 0 once the offset passes 640.
    const double x = (pageControl_->currentPage() + 1) * bounds().width();
    mainView_->setContentOffset(QPointF(x, mainView_->contentOffset().y()), true);
}
