#pragma once

#include "content/home/KTPlayModel.h"
#include "platform/ui/lists/CollectionViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

#include "content/home/KTRoomOpener.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"

// The followed-rooms tab: the live rooms the user follows in the room grid,
// with pull-to-refresh and a load-more footer (the list has one page). A tap
// on a tile opens the room as on the home tab. "清空" clears every follow of
// the user on the server at once; the "atten" picture shows over the grid
// when the list is empty.
//
// The list is loaded when the screen is first shown and again on each pull
// of the refresh header.
class KTAttViewController : public kit::ViewController,
                            public kit::CollectionViewDataSource,
                            public kit::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit KTAttViewController(QObject* parent = nullptr);

    // The followed rooms in display order (a filler keeps the count even).
    QList<KTPlayModel> bases() const { return bases_; }
    // Kept for screens that used it; nothing reads it.
    QVariantList models() const { return models_; }

    // The room grid, made on first use.
    kit::CollectionView* collectionView();
    // The empty-state picture (after the view has loaded).
    kit::ImageView* attentionBg() const { return attentionBg_; }
    kit::RefreshHeader* refreshHeader() const { return header_; }
    kit::LoadMoreFooter* loadMoreFooter() const { return footer_; }

    // The followed-rooms request.
    void loadData();
    // "清空": clears every follow of the user, without asking first.
    void qingkong();
    // The refresh header's and the load-more footer's actions.
    void loadNewJokes();
    void loadMoreJokes();
    // The menu button's action: posts "SLIDERNOTI".
    void personal();

    // A tap on a tile; fillers open nothing.
    void collectionViewDidSelectItemAtIndexPath(kit::CollectionView* view, const kit::IndexPath& indexPath);
    void loadPlayData(const KTPlayModel& model);
    bool isOpeningRoom() const { return roomOpener_ && roomOpener_->isOpening(); }

    // The grid's data source and delegate.
    int numberOfItems(kit::CollectionView*, int section) override;
    kit::CollectionViewCell* cellForItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;
    QSizeF referenceSizeForHeader(kit::CollectionView*, int section) override;
    void didSelectItem(kit::CollectionView* view, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QVariantMap tokenParams() const;
    void reloadGrid();
    void endRefreshing();
    void showAttentionBg(bool shown);

    QList<KTPlayModel> bases_;
    QVariantList models_;
    QPointer<kit::CollectionView> collectionView_;
    QPointer<kit::ImageView> attentionBg_;
    QPointer<kit::RefreshHeader> header_;
    QPointer<kit::LoadMoreFooter> footer_;
    QPointer<KTRoomOpener> roomOpener_;
};
