#pragma once

#include "content/home/KTPlayModel.h"
#include "content/shared/KTRefreshGridController.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

#include "content/home/KTHomeBaseView.h"
#include "content/home/KTRoomOpener.h"
#include "platform/core/system/Owned.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"

// The shared screen of the home tab's five room lists: a two-column grid of
// room tiles with a pull-to-refresh header and a load-more footer. The hot
// list shows the recommended rooms under a banner strip, in one page; a
// category list shows its category's live rooms page by page.
//
// A category list asks only for its own category: it never sends the
// recommended-rooms request, so no late recommended-rooms reply can replace
// its rooms.
//
// A tap on a room asks for its stream description and presents the viewer.
// While that request runs, or while a viewer is up, further taps open
// nothing.
class KTHomeBaseController : public KTRefreshGridController {
    Q_OBJECT
public:
    explicit KTHomeBaseController(QObject* parent = nullptr);
    ~KTHomeBaseController() override;

    // The tiles in display order (fillers included).
    QList<KTPlayModel> bases() const { return bases_; }
    void setLists(const QList<KTPlayModel>& rooms);

    // "1" stocks, "2" futures, "3" precious metals, "4" life; empty for the
    // hot list. Setting it asks for that category's first page at once.
    QString classType() const { return classType_; }
    void setClassType(const QString& classType);
    // 0: banner header; 1: no header.
    int headerType() const { return headerType_; }
    void setHeaderType(int headerType);

    int stockIndex() const { return stockIndex_; }
    int futureIndex() const { return futureIndex_; }
    int goodsIndex() const { return goodsIndex_; }
    int lifeIndex() const { return lifeIndex_; }

    // The requests.
    void loadHotData();
    void loadClassDatawithType();
    void loadClassMoreDataIndex(int page);
    // The refresh header's and the load-more footer's actions.
    void loadNewJokes() override;
    void loadMoreJokes() override;

    // A tap on a tile; fillers open nothing.
    void collectionViewDidSelectItemAtIndexPath(kit::CollectionView* view, const kit::IndexPath& indexPath);
    void loadPlayData(const KTPlayModel& model);
    // A room request is under way.
    bool isOpeningRoom() const { return roomOpener_ && roomOpener_->isOpening(); }

    // The banner strip of the hot list, made on first use.
    KTHomeBaseView* baner();

    // The room grid, made on first use.
    kit::CollectionView* collectionView() override;

    // The grid's data source and delegate.
    int numberOfItems(kit::CollectionView*, int section) override;
    kit::CollectionViewCell* cellForItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;
    kit::View* viewForHeader(kit::CollectionView*, int section) override;
    QSizeF referenceSizeForHeader(kit::CollectionView*, int section) override;
    void didSelectItem(kit::CollectionView* view, const kit::IndexPath& indexPath) override;

protected:
    // A subclass chooses its header and category before the view loads.
    KTHomeBaseController(int headerType, QString classType, QString pageName, QObject* parent);

    void viewDidLoad() override;

private:
    QString url(const QString& path) const;
    // Replaces (page one, recommended rooms) or extends the tiles with the
    // reply's rooms; then a filler keeps the count even.
    void takeRooms(const QJsonValue& reply, bool replace);
    // Asks for a first page (the tiles are replaced); both refresh controls
    // stop when it ends, whichever way.
    void loadFirstPage(const char* path, const QVariantMap& params);
    int* counterFor(const QString& classType);
    // A load-more of `page` brought no page: the next one asks for it again.
    void pageFailed(int page);

    QList<KTPlayModel> bases_;
    QString classType_;
    int headerType_ = 0;
    int stockIndex_ = 1;
    int futureIndex_ = 1;
    int goodsIndex_ = 1;
    int lifeIndex_ = 1;
    QString pendingClassType_;
    int pendingHeaderType_ = 0;
    KTRoomOpener* roomOpener();
    QPointer<KTRoomOpener> roomOpener_;
    kit::Owned<KTHomeBaseView> baner_; // ours while no header holds it
};
