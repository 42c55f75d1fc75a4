/*
 * A side-menu row cell with a transparent background, no selection highlight, an aspect-fit icon
 * and a bold white title, all placed by layoutSubviews. setModel keeps the model and pushes its
 * image name and title into the two views. reuseTableViewCell prefers a cell dequeued under the
 * same identifier.
 */
#include "account/menu/KTSliderCell.h"

#include "common/helpers/XHImage.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"

KTSliderCell::KTSliderCell(QWidget* parent) : kit::TableViewCell(QString::fromLatin1(ReuseIdentifier), parent)
{
    setBackgroundColor(QColor(0, 0, 0, 0));
    contentView()->setBackgroundColor(QColor(0, 0, 0, 0));
    setSelectionStyle(SelectionStyle::None);

    auto* icon = new kit::ImageView;
    icon->setContentMode(kit::ImageView::ContentMode::AspectFit);
    contentView()->addSubview(icon);
    iconImageView_ = icon;

    auto* title = new kit::Label;
    title->setFont(kit::Font::bold(16));
    title->setTextColor(Qt::white);
    title->setTextAlignment(Qt::AlignLeft);
    contentView()->addSubview(title);
    titleLabel_ = title;
}

KTSliderCell* KTSliderCell::reuseTableViewCell(kit::TableView* tableView)
{
    // The cast yields null for a dequeued cell of another class; that case falls through to a new
    // cell.
    if (auto* cell = qobject_cast<KTSliderCell*>(tableView->dequeueReusableCell(QString::fromLatin1(ReuseIdentifier))))
        return cell;
    return new KTSliderCell;
}

void KTSliderCell::setModel(const KTSliderModel& model)
{
    model_ = model;
    iconImageView_->setImage(XHImage::originalImageWithImageName(model.imageName));
    titleLabel_->setText(model.title);
}

void KTSliderCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    // The 25-point icon is centred on x 32.5 and vertically in the row. The title starts at 65 and
    // leaves 45 on the right, with its width clamped at zero.
    iconImageView_->setFrame(QRectF(32.5 - 12.5, content.height() / 2 - 12.5, 25, 25));
    titleLabel_->setFrame(QRectF(65, 0, qMax(0.0, content.width() - 65 - 45), content.height()));
}
