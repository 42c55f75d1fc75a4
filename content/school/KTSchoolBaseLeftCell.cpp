/*
 * Lays out a course cell: a picture on top and two lines of text under it. The views are made on
 * first access through their accessors and kept in QPointers. layoutSubviews places them from the
 * cell's bounds and the virtual margins pictureX and textX, which the right-column cell overrides;
 * setModel fills them from a course.
 */
#include "content/school/KTSchoolBaseLeftCell.h"

#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

#include <QUrl>

KTSchoolBaseLeftCell::KTSchoolBaseLeftCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::CollectionViewCell(reuseIdentifier, parent)
{
    // Calling the accessors here creates and adds all three views, so they exist before the first
    // layout or setModel.
    iconImageView();
    titleLabel();
    descLabel();
}

kit::ImageView* KTSchoolBaseLeftCell::iconImageView()
{
    if (!iconImageView_) {
        iconImageView_ = new kit::ImageView;
        // The course picture fills its frame in its own proportions.
        iconImageView_->setContentMode(kit::ImageView::ContentMode::AspectFill);
        // Clipping keeps an aspect-filled picture from spilling over the texts below it.
        iconImageView_->setClipsToBounds(true);
        contentView()->addSubview(iconImageView_);
    }
    return iconImageView_;
}

kit::Label* KTSchoolBaseLeftCell::titleLabel()
{
    if (!titleLabel_) {
        auto* label = new kit::Label;
        label->setBackgroundColor(Qt::white);
        label->setTextColor(Qt::black);
        label->setFont(kit::Font::bold(16));
        contentView()->addSubview(label);
        titleLabel_ = label;
    }
    return titleLabel_;
}

kit::Label* KTSchoolBaseLeftCell::descLabel()
{
    if (!descLabel_) {
        auto* label = new kit::Label;
        label->setBackgroundColor(Qt::white);
        label->setTextColor(Qt::lightGray);
        label->setFont(kit::Font::bold(14));
        contentView()->addSubview(label);
        descLabel_ = label;
    }
    return descLabel_;
}

void KTSchoolBaseLeftCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const QSizeF size = bounds().size();
    // The picture leaves 45 points underneath, 25 for the title and 20 for the description: in a
    // 187.5 by 200 cell it is 180 wide and 155 high at x 2.5, the title starts at y 155 and the
    // description at y 180.
    const QRectF picture(pictureX(), 0, size.width() - 7.5, size.height() - 45);
    iconImageView()->setFrame(picture);
    // Text width is the cell width minus 17.5, whatever textX returns.
    const QRectF title(textX(), picture.bottom(), size.width() - 17.5, 25);
    titleLabel()->setFrame(title);
    descLabel()->setFrame(QRectF(textX(), title.bottom(), size.width() - 17.5, 20));
}

void KTSchoolBaseLeftCell::setModel(const KTSchoolBaseModel& model)
{
    model_ = model;
    // The server's texts, shown as they stand, never as markup.
    titleLabel()->setText(model.title);
    descLabel()->setText(model.descriptionTitle);
    // The picture is loaded from thumb through ImageViewLoading, with "temp" as the extra
    // argument.
    kit::ImageViewLoading::setImage(iconImageView(), QUrl(model.thumb), QStringLiteral("temp"));
}
