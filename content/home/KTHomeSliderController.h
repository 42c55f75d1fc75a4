#pragma once

#include "platform/ui/lists/CollectionViewDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QVariantList>
#include <optional>

#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/view/LongPressRecognizer.h"

// The channel editor, pushed by the home tab's more button with the bar's
// channels. Two groups of channel titles: the shown channels in bar order
// (section 0) and the hidden ones (section 1). A tap moves a channel to the
// end of the other group (the first three shown channels stay, and a fourth
// leaves only while four or more are shown); a long press drags a channel to
// any place in either group.
//
// Every time the screen goes away both groups are written to the Documents
// folder ("secetedType.plist", which the home tab reads when it reappears,
// and "noSecetedType.plist"), each file replaced atomically, and the user
// default "save" is set. Before the first save the hidden group starts as
// the one channel "生活".
//
// The shown group never ends up empty: a drag that would take its last
// channel away is refused.
class KTHomeSliderController : public kit::ViewController,
                               public kit::CollectionViewDataSource,
                               public kit::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit KTHomeSliderController(QObject* parent = nullptr);

    // The bar's channels, set before the push.
    QVariantList selectTypes() const { return selectTypes_; }
    void setSelectTypes(const QVariantList& types) { selectTypes_ = types; }

    // Group 1 (shown) and group 2 (hidden), made on first use.
    QVariantList& saveSelectTypes();
    QVariantList& saveNoSelectTypes();

    // The grid, made on first use.
    kit::CollectionView* collectionView();
    kit::LongPressRecognizer* longPress() const { return longPress_; }

    void collectionViewDidSelectItemAtIndexPath(kit::CollectionView* view, const kit::IndexPath& indexPath);
    bool collectionViewCanMoveItemAtIndexPath(kit::CollectionView* view, const kit::IndexPath& indexPath);
    void collectionViewMoveItemAtIndexPathToIndexPath(kit::CollectionView* view, const kit::IndexPath& from,
                                                      const kit::IndexPath& to);
    // The long press's action: drives the grid's interactive movement.
    void handlelongGesture(kit::LongPressRecognizer* gesture);

    // Writes both groups and sets "save" (the screen does so when it goes).
    void save();

    static QString selectedFilePath();
    static QString hiddenFilePath();
    static constexpr const char* SaveKey = "save";

    // The grid's data source and delegate.
    int numberOfSections(kit::CollectionView*) override { return 2; }
    int numberOfItems(kit::CollectionView*, int section) override;
    kit::CollectionViewCell* cellForItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;
    kit::View* viewForHeader(kit::CollectionView*, int section) override;
    QSizeF referenceSizeForHeader(kit::CollectionView*, int section) override;
    void didSelectItem(kit::CollectionView* view, const kit::IndexPath& indexPath) override;
    bool canMoveItem(kit::CollectionView* view, const kit::IndexPath& indexPath) override;
    void moveItem(kit::CollectionView* view, const kit::IndexPath& from, const kit::IndexPath& to) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    QVariantList& group(int section);
    void reloadGrid();

    QVariantList selectTypes_;
    std::optional<QVariantList> saveSelectTypes_;
    std::optional<QVariantList> saveNoSelectTypes_;
    QPointer<kit::CollectionView> collectionView_;
    QPointer<kit::LongPressRecognizer> longPress_;
};
