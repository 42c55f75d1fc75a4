/*
 * Builds the gift keyboard, a paged grid of tiles filled from a property list with the message bar
 * above it, and turns a tile pick into a one-gift banner on the shared banner queue. The view is
 * the grid's data source and delegate, answering counts and cells from dataArray_. A pick maps the
 * tile position through giftAt to a gift name and picture, and Paresent hands a GiftModel to
 * AnimOperationManager on the screen holding this panel.
 */
#include "live/gifts/KBWeixinView.h"

#include "live/gifts/AnimOperationManager.h"
#include "live/gifts/GSPChatMessage.h"
#include "live/gifts/GiftModel.h"
#include "live/room/KeyBoardView.h"
#include "live/gifts/NHPresentFlower.h"
#include "platform/core/data/PropertyList.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/FlowLayout.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"

#include <QDebug>

// The picture takes the middle half of the tile and the label sits under it, a third of the tile
// high; for the default 60 by 80 tile the picture spans x 15-45 and y 20-60, so the label starts
// at y 60.
KBCell::KBCell(const QRectF& frame, QWidget* parent)
    : kit::CollectionViewCell(QStringLiteral("Coll111"), parent)
{
    setFrame(frame);
    const double w = frame.width(), h = frame.height();
    auto* image = new kit::ImageView;
    image->setFrame(QRectF(w / 4, h / 4, w / 2, h / 2));
    image->setBackgroundColor(Qt::transparent);
    image->setUserInteractionEnabled(true);
    auto* label = new kit::Label;
    label->setFrame(QRectF(0, image->frame().bottom(), w, h / 3));
    label->setFont(kit::Font::system(11));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::white);
    contentView()->addSubview(image);
    contentView()->addSubview(label);
    kbCellImageView_ = image;
    kbCellLabel_ = label;
}

// readPlist must come first: addSubViews ends with reloadData, which asks numberOfItems and
// cellForItem for dataArray_.
KBWeixinView::KBWeixinView(const QRectF& frame, QWidget* parent)
    : kit::View(parent)
{
    setFrame(frame);
    readPlist();
    setBackgroundColor(Qt::white);
    addSubViews();
}

void KBWeixinView::readPlist()
{
    // Each element of the array under 数组 becomes one tile; an element that is not a dictionary
    // becomes an empty map through QVariant::toMap.
    const QVariantMap root = kit::PropertyList::read(KTBundleFile(QStringLiteral("KBPlist.plist"))).toMap();
    for (const QVariant& v : root.value(QStringLiteral("数组")).toList())
        dataArray_.append(v.toMap());
}

void KBWeixinView::addSubViews()
{
    // One page is four 60-wide tiles with the gap g on each side and between them, so 240 + 5g =
    // W; at W = 375, g = 27. Vertically 20 + 80 + 20 + 80 + 20 fills the 220-high grid with two
    // rows.
    const double g = gapFor(kit::Screen::mainSize().width());
    auto* layout = new kit::FlowLayout(this);
    layout->setItemSize(QSizeF(60, 80));
    layout->setSectionInset(QMarginsF(g, 20, g, 20));
    layout->setMinimumLineSpacing(g);
    layout->setMinimumInteritemSpacing(20);
    layout->setScrollDirection(kit::FlowLayout::Direction::Horizontal);

    auto* grid = new kit::CollectionView(QRectF(), layout);
    grid->setBackgroundColor(Qt::white);
    grid->setPagingEnabled(true);
    grid->registerCell(QStringLiteral("Coll111"), [](const QString&) { return new KBCell; });
    grid->setDataSource(this);
    grid->setDelegate(this);
    addSubview(grid);
    collectionView_ = grid;

    auto* bar = new KBView;
    bar->voiceBtn()->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { voiceButAction(); });
    addSubview(bar);
    kbview_ = bar;
    // Laid out here by hand so the grid already has its frame when reloadData fills it.
    layoutSubviews();
    grid->reloadData();
}

void KBWeixinView::layoutSubviews()
{
    // The grid (220 high) at the bottom, the bar (50 high) on it, both the
    // panel's width from its left edge.
    const double w = bounds().width(), h = bounds().height();
    // Layout can run before addSubViews stores the grid and bar, because the constructor sets the
    // frame first, so each is checked.
    if (collectionView_)
        collectionView_->setFrame(QRectF(0, h - 220, w, 220));
    if (kbview_)
        kbview_->setFrame(QRectF(0, h - 220 - 50, w, 50));
}

int KBWeixinView::numberOfItems(kit::CollectionView*, int) { return int(dataArray_.size()); }

kit::CollectionViewCell* KBWeixinView::cellForItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    auto* cell = qobject_cast<KBCell*>(view->dequeueReusableCell(QStringLiteral("Coll111"), indexPath));
    if (!cell)
        return nullptr;
    // QList::value gives an empty map for a row outside dataArray_, so such a cell gets an empty
    // label.
    const QVariantMap tile = dataArray_.value(indexPath.row);
    cell->kbCellLabel()->setText(tile.value(QStringLiteral("label")).toString());
    cell->kbCellImageView()->setImage(kit::Image::named(tile.value(QStringLiteral("image")).toString()));
    cell->setBackgroundColor(Qt::white);
    return cell;
}

std::pair<QString, QString> KBWeixinView::giftAt(int index)
{
    // Positions 2 and 3 share one picture; 9, 11, 13 and anything from 15 on fall to the default
    // empty pair.
    switch (index) {
    case 0: return {QStringLiteral("鲜花"), QStringLiteral("xianhua")};
    case 1: return {QStringLiteral("点赞"), QStringLiteral("dianzan")};
    case 2: return {QStringLiteral("看多"), QStringLiteral("kanduokankong")};
    case 3: return {QStringLiteral("看空"), QStringLiteral("kanduokankong")};
    case 4: return {QStringLiteral("神算子"), QStringLiteral("shensuanzi")};
    case 5: return {QStringLiteral("金话筒"), QStringLiteral("jinhuatong")};
    case 6: return {QStringLiteral("香槟"), QStringLiteral("xiangbin")};
    case 7: return {QStringLiteral("82年拉菲"), QStringLiteral("lafei")};
    case 8: return {QStringLiteral("财气冲天"), QStringLiteral("caiqichongtian")};
    case 10: return {QStringLiteral("财神庇佑"), QStringLiteral("caishen")};
    case 12: return {QStringLiteral("茅台"), QStringLiteral("maotai")};
    case 14: return {QStringLiteral("掌声"), QStringLiteral("zhangsheng")};
    default: return {};
    }
}

void KBWeixinView::didSelectItem(kit::CollectionView*, const kit::IndexPath& indexPath)
{
    const int i = indexPath.row;
    if (i == 9 || i == 11 || i == 13 || i == 15) {
        qDebug().noquote() << QStringLiteral("点%1击事件").arg(i);
        return;
    }
    const auto [name, picture] = giftAt(i);
    if (!name.isEmpty())
        Paresent(name, QStringLiteral("abc"), picture);
}

void KBWeixinView::Paresent(const QString& giftName, const QString& headImageName, const QString& giftImageName)
{
    // Only text is filled in; the sender fields stay default-constructed, so every pick comes from
    // the same sender id and identical picks count up on one banner through the manager's repeat
    // rule.
    GSPChatMessage message;
    // For 鲜花 this gives 1个【鲜花】, the text the manager compares when folding repeats.
    message.text = QStringLiteral("1个【%1】").arg(giftName);
    auto model = GiftModel::create();
    model->headImage = kit::Image::named(headImageName);
    model->name = message.senderName;
    model->giftImage = kit::Image::named(giftImageName);
    model->giftName = message.text;
    model->giftCount = 1;
    AnimOperationManager* manager = AnimOperationManager::sharedManager();
    // Set before each enqueue so banners go onto whatever view holds the keyboard now.
    manager->setParentView(superview());
    manager->animWithUserID(message.senderChatID, model, [](bool, qint64) {});
}

void KBWeixinView::addFlowerView()
{
    kit::View* parent = superview();
    if (!parent)
        return;
    // A screen-wide, 50-high banner at y 200; flower_ is a QPointer, so it reads null once the
    // banner is destroyed.
    auto* banner = new NHPresentFlower(QRectF(0, 200, kit::Screen::mainSize().width(), 50), NHPresentFlower::Normal);
    banner->setAutoHiddenTime(5);
    parent->addSubview(banner);
    flower_ = banner;
}
