/*
 * Keeps the editor's two channel groups and shows them in a two-section grid. Both groups are
 * filled lazily: the shown one from the list given to setSelectTypes, and the hidden one from the
 * stored file. Every data-source, tap and drag callback edits them in place through group(). Taps
 * move an entry and reload the grid, and drags reorder the lists as the grid reports each move.
 * When the screen disappears, save() writes both lists and sets the save flag.
 */
#include "content/home/KTHomeSliderController.h"

#include "content/home/KTChannelFiles.h"
#include "content/home/KTHomeSliderCell.h"
#include "platform/core/data/PropertyList.h"
#include "platform/core/data/UserDefaults.h"
#include "platform/ui/lists/FlowLayout.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"

#include <QVariantMap>
#include <algorithm>

namespace {
// Height of each section header, used both for the header view and for its reference size.
constexpr double kHeaderHeight = 50;

// Builds a channel entry as a map with the keys "title" and "type".
QVariantMap channel(const QString& title, const QString& type)
{
    return QVariantMap{{"title", title}, {"type", type}};
}
} // namespace

KTHomeSliderController::KTHomeSliderController(QObject* parent) : kit::ViewController(parent) {}

QString KTHomeSliderController::selectedFilePath()
{
    return KTChannelFiles::selectedPath();
}

QString KTHomeSliderController::hiddenFilePath()
{
    return KTChannelFiles::hiddenPath();
}

// Copied from selectTypes_ on the first call only, so setSelectTypes must come before the grid or
// a tap first reads this group; a later setSelectTypes leaves the group as it is.
QVariantList& KTHomeSliderController::saveSelectTypes()
{
    if (!saveSelectTypes_)
        saveSelectTypes_ = selectTypes_;
    return *saveSelectTypes_;
}

QVariantList& KTHomeSliderController::saveNoSelectTypes()
{
    // Loaded once; while the save flag is unset, the stored file is still read but its contents
    // are replaced by the default list.
    if (!saveNoSelectTypes_) {
        QVariantList hidden = kit::PropertyList::readStored(hiddenFilePath()).toList();
        // Until the editor has saved once, "生活" is the one hidden channel.
        if (!kit::UserDefaults::standard().boolValue(SaveKey))
            hidden = QVariantList{channel("生活", "2000")};
        saveNoSelectTypes_ = hidden;
    }
    return *saveNoSelectTypes_;
}

// Section 0 is the shown group; every other section number maps to the hidden one.
QVariantList& KTHomeSliderController::group(int section)
{
    return section == 0 ? saveSelectTypes() : saveNoSelectTypes();
}

void KTHomeSliderController::viewDidLoad()
{
    // collectionView() builds the grid on this first call.
    view()->addSubview(collectionView());
    collectionView()->reloadData();
}

kit::CollectionView* KTHomeSliderController::collectionView()
{
    // Built once and kept; the controller is both its data source and its delegate, and the long
    // press recognizer is attached here too.
    if (!collectionView_) {
        const QSizeF screen = kit::Screen::mainSize();
        auto* layout = new kit::FlowLayout;
        layout->setEstimatedItemSize(QSizeF(10, 10));
        layout->setHeaderReferenceSize(QSizeF(screen.width(), kHeaderHeight));
        layout->setMinimumLineSpacing(15);
        layout->setMinimumInteritemSpacing(15);
        // Five titles to a row.
        layout->setItemSize(QSizeF((screen.width() - 90) / 5, 30));
        // On a 375-point screen each tile set above is (375 - 90) / 5 = 57 points wide and 30
        // high; the grid itself covers the whole screen.
        auto* grid = new kit::CollectionView(QRectF(0, 0, screen.width(), screen.height()), layout);
        grid->setBackgroundColor(Qt::white);
        grid->setContentInset(QMarginsF(7.5, 7.5, 7.5, 7.5));
        // At rest the inset shows: the content starts 7.5 in from every edge.
        grid->setContentOffset(QPointF(-7.5, -7.5));
        grid->setAlwaysBounceVertical(true);
        // Every cell comes from this factory, and cellForItem relies on that when it casts the
        // dequeued cell to KTHomeSliderCell.
        grid->registerCell("reuseCell", [](const QString&) { return new KTHomeSliderCell; });
        grid->setDataSource(this);
        grid->setDelegate(this);
        // The press handler passes each state change to handlelongGesture, which drives the grid's
        // interactive movement.
        longPress_ = kit::LongPressRecognizer::attach(grid, this,
                                                      [this](kit::LongPressRecognizer* g) { handlelongGesture(g); });
        collectionView_ = grid;
    }
    return collectionView_;
}

int KTHomeSliderController::numberOfItems(kit::CollectionView*, int section)
{
    // The count is read live from the group, so a tap's edit shows once reloadGrid runs.
    return int(group(section).size());
}

kit::CollectionViewCell* KTHomeSliderController::cellForItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<KTHomeSliderCell*>(view->dequeueReusableCell("reuseCell", indexPath));
    const QVariantList& entries = group(indexPath.section);
    // An index past the group's end leaves the reused cell showing whatever entry it held before.
    if (indexPath.item() < entries.size())
        cell->setType(entries.at(indexPath.item()).toMap());
    return cell;
}

kit::View* KTHomeSliderController::viewForHeader(kit::CollectionView*, int section)
{
    // A new header view is built on each call; section 0 gets the shown group's title and any
    // other section the hidden group's.
    auto* header = new kit::View;
    header->setBackgroundColor(Qt::white);
    header->setFrame(QRectF(0, 0, kit::Screen::mainSize().width(), kHeaderHeight));
    auto* label = new kit::Label(section == 0 ? "切换栏目" : "点击添加感兴趣的栏目");
    label->setFont(kit::Font::bold(15));
    label->setTextAlignment(Qt::AlignLeft);
    label->setFrame(header->bounds());
    header->addSubview(label);
    return header;
}

QSizeF KTHomeSliderController::referenceSizeForHeader(kit::CollectionView*, int)
{
    return QSizeF(kit::Screen::mainSize().width(), kHeaderHeight);
}

void KTHomeSliderController::didSelectItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    // Forwards to the public handler, which can also be called directly.
    collectionViewDidSelectItemAtIndexPath(view, indexPath);
}

void KTHomeSliderController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView*, const kit::IndexPath& indexPath)
{
    QVariantList& shown = saveSelectTypes();
    QVariantList& hidden = saveNoSelectTypes();
    const int item = indexPath.item();
    if (indexPath.section == 0) {
        // The first three shown channels stay where they are.
        if (item < 3 || item >= shown.size())
            return;
        // removeAll takes out every entry equal to the tapped one, and the entry goes to the end
        // of the hidden group. Example: with shown [A, B, C, D, E], a tap on D (item 3) leaves [A,
        // B, C, E] and puts D last in hidden.
        const QVariant entry = shown.at(item);
        shown.removeAll(entry);
        hidden.append(entry);
    } else {
        // Any hidden entry can move back; it becomes the last shown channel.
        if (item < 0 || item >= hidden.size())
            return;
        const QVariant entry = hidden.at(item);
        hidden.removeAll(entry);
        shown.append(entry);
    }
    // Reloads at once so both sections show the new order.
    reloadGrid();
}

bool KTHomeSliderController::canMoveItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    return collectionViewCanMoveItemAtIndexPath(view, indexPath);
}

bool KTHomeSliderController::collectionViewCanMoveItemAtIndexPath(kit::CollectionView*, const kit::IndexPath&)
{
    // Every item may be dragged; the limits are applied when the move arrives.
    return true;
}

void KTHomeSliderController::moveItem(kit::CollectionView* view, const kit::IndexPath& from, const kit::IndexPath& to)
{
    collectionViewMoveItemAtIndexPathToIndexPath(view, from, to);
}

void KTHomeSliderController::collectionViewMoveItemAtIndexPathToIndexPath(kit::CollectionView*,
                                                                          const kit::IndexPath& from,
                                                                          const kit::IndexPath& to)
{
    // The entry leaves its group before the destination is read, so a move within one group
    // inserts into the shortened list. Example: shown [A, B, C], item 0 to item 2 of section 0:
    // removal gives [B, C], and the insert at 2 gives [B, C, A].
    QVariantList& source = group(from.section);
    if (from.item() < 0 || from.item() >= source.size())
        return;
    // The bar needs a channel: the last shown one stays.
    if (from.section == 0 && to.section != 0 && source.size() == 1)
        return;
    const QVariant entry = source.at(from.item());
    source.removeAll(entry);
    QVariantList& destination = group(to.section);
    // The target index is clamped to 0..size, so a drop past the end appends.
    destination.insert(std::clamp(to.item(), 0, int(destination.size())), entry);
}

void KTHomeSliderController::handlelongGesture(kit::LongPressRecognizer* gesture)
{
    kit::CollectionView* grid = collectionView();
    // The finger in the grid's content.
    const QPointF point = gesture->location() + grid->contentOffset();
    switch (gesture->state()) {
    case kit::LongPressRecognizer::State::Began:
        // A press that starts off every item begins no movement, but its later states are still
        // passed to the grid.
        if (const auto p = grid->indexPathForItemAt(point))
            grid->beginInteractiveMovementForItem(*p);
        break;
    case kit::LongPressRecognizer::State::Changed:
        grid->updateInteractiveMovementTargetPosition(point);
        break;
    case kit::LongPressRecognizer::State::Ended:
        grid->endInteractiveMovement();
        break;
    // Any other state cancels the movement.
    default:
        grid->cancelInteractiveMovement();
        break;
    }
}

void KTHomeSliderController::reloadGrid()
{
    // Does nothing before the grid is built.
    if (collectionView_)
        collectionView_->reloadData();
}

void KTHomeSliderController::save()
{
    // Both files are written before the flag is set; once the flag is set, saveNoSelectTypes keeps
    // the stored hidden file's contents.
    kit::PropertyList::write(selectedFilePath(), saveSelectTypes());
    kit::PropertyList::write(hiddenFilePath(), saveNoSelectTypes());
    kit::UserDefaults::standard().setBool(SaveKey, true);
    kit::UserDefaults::standard().synchronize();
}

void KTHomeSliderController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // Runs on every disappearance, so each visit to the editor overwrites the stored groups.
    save();
}
