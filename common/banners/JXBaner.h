#pragma once

#include "common/banners/JXBanerDelegate.h"
#include "common/banners/JXBanerModel.h"
#include "platform/ui/lists/CollectionViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

#include "platform/core/time/Timer.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/FlowLayout.h"
#include "platform/ui/controls/PageControl.h"

// The auto-cycling picture banner: a horizontally paged strip with one page
// per banner, a page control over its bottom edge, and a 2-second timer
// (common run-loop mode) that moves on one banner at a time. Moving past the
// last banner puts the strip back on the first without animation. A user's
// swipe stops the timer when its deceleration begins and starts a fresh one
// when it ends. The timer goes with the banner.
class JXBaner : public kit::View, public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit JXBaner(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~JXBaner() override;

    QVariantList banerArray() const { return banerArray_; }
    // Banner dictionaries with "imageurl", "navtype", "adurl", "roomid", "adtype".
    void setBanerArray(const QVariantList& array);
    QList<JXBanerModel> baners() const { return baners_; }

    void setDelegate(JXBanerDelegate* delegate) { delegate_.set(delegate); }
    JXBanerDelegate* delegate() const { return delegate_.get(); }

    kit::FlowLayout* flowLayout() const { return flowLayout_; }
    kit::CollectionView* mainView() const { return mainView_; }
    kit::PageControl* pageControl() const { return pageControl_; }
    kit::Timer* timer() const { return timer_; }

    // The timer's move: on to the page after the current one, animated.
    void cycleBaner();

    static constexpr double kInterval = 2.0;

    // Data source and delegate of the strip.
    int numberOfItems(kit::CollectionView*, int section) override;
    kit::CollectionViewCell* cellForItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView*) override;
    void scrollViewWillBeginDecelerating(kit::ScrollView*) override;
    void scrollViewDidEndDecelerating(kit::ScrollView*) override;

protected:
    void layoutSubviews() override;

private:
    void setupMainView();
    void setupStartTime();
    void setupInvalidate();

    QVariantList banerArray_;
    QList<JXBanerModel> baners_;
    kit::WeakDelegate<JXBanerDelegate> delegate_;
    QPointer<kit::FlowLayout> flowLayout_;
    QPointer<kit::CollectionView> mainView_;
    QPointer<kit::PageControl> pageControl_;
    QPointer<kit::Timer> timer_;
};
