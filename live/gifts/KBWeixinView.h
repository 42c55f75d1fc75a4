#pragma once

#include "live/room/KeyBoardView.h"
#include "live/gifts/NHPresentFlower.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/CollectionViewDelegate.h"
#include "platform/ui/view/View.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace kit {
class CollectionView;
class ImageView;
class Label;
}

// A gift tile: the picture over its label.
class KBCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    explicit KBCell(const QRectF& frame = QRectF(0, 0, 60, 80), QWidget* parent = nullptr);
    kit::ImageView* kbCellImageView() const { return kbCellImageView_; }
    kit::Label* kbCellLabel() const { return kbCellLabel_; }

private:
    QPointer<kit::ImageView> kbCellImageView_;
    QPointer<kit::Label> kbCellLabel_;
};

// The gift keyboard: pages of gift tiles (two rows of four) read from the
// property list "KBPlist", under the message bar. Picking a tile announces
// the gift on the gift-banner queue as if it had been received (1个【鲜花】
// with its picture); nothing goes to the room and nothing is spent.
class KBWeixinView : public kit::View, public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit KBWeixinView(const QRectF& frame, QWidget* parent = nullptr);

    const QList<QVariantMap>& dataArray() const { return dataArray_; }
    kit::CollectionView* collectionView() const { return collectionView_; }
    KBView* kbview() const { return kbview_; }
    NHPresentFlower* flower() const { return flower_; }

    // The gap between tiles for a screen width: (W - 240) / 5.
    static double gapFor(double screenWidth) { return (screenWidth - 240) / 5; }
    // The gift name and picture a tile position announces (empty for none).
    static std::pair<QString, QString> giftAt(int index);

    int numberOfItems(kit::CollectionView*, int section) override;
    kit::CollectionViewCell* cellForItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView*, const kit::IndexPath& indexPath) override;

    void Paresent(const QString& giftName, const QString& headImageName, const QString& giftImageName);
    void addFlowerView();
    void addFlowerView1() {}
    void voiceButAction() {}

protected:
    void layoutSubviews() override;

private:
    void readPlist();
    void addSubViews();

    QList<QVariantMap> dataArray_;
    QPointer<kit::CollectionView> collectionView_;
    QPointer<KBView> kbview_;
    QPointer<NHPresentFlower> flower_;
};
