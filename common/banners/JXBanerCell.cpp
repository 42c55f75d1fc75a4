/*
 * Builds one banner page: a clipped aspect-fill picture covering the cell, and a bold caption band
 * over its bottom 30 points that starts hidden. Both subviews are created lazily through their
 * getters. setBanerModel loads the model's picture by URL with a placeholder and sets the caption
 * from the model.
 */
#include "common/banners/JXBanerCell.h"

#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

#include <QUrl>

JXBanerCell::JXBanerCell(QWidget* parent) : kit::CollectionViewCell(QStringLiteral("baner"), parent) { setupCell(); }

void JXBanerCell::setupCell()
{
    // Calling the getters here creates both subviews now rather than on first use.
    imageView();
    titleLabel();
}

kit::ImageView* JXBanerCell::imageView()
{
    if (!imageView_) {
        imageView_ = new kit::ImageView;
        imageView_->setContentMode(kit::ImageView::ContentMode::AspectFill);
        imageView_->setClipsToBounds(true);
        contentView()->addSubview(imageView_);
    }
    return imageView_;
}

kit::Label* JXBanerCell::titleLabel()
{
    if (!titleLabel_) {
        auto* label = new kit::Label;
        label->setFont(kit::Font::bold(14));
        label->setTextColor(QColor(14, 41, 71));
        // Black at 10 percent opacity.
        label->setBackgroundColor(QColor(0, 0, 0, int(255 * 0.1)));
        label->setTextAlignment(Qt::AlignLeft);
        label->setViewHidden(true);
        contentView()->addSubview(label);
        titleLabel_ = label;
    }
    return titleLabel_;
}

void JXBanerCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    imageView()->setFrame(bounds());
    // The caption band is 30 points high and pinned to the cell's bottom edge on every layout.
    titleLabel()->setFrame(QRectF(0, bounds().height() - 30, bounds().width(), 30));
}

void JXBanerCell::setBanerModel(const JXBanerModel& model)
{
    banerModel_ = model;
    // The named placeholder shows until the picture arrives; a reused cell gets its new URL on
    // each call.
    kit::ImageViewLoading::setImage(imageView(), QUrl(model.imageurl), QStringLiteral("00.jpg"));
    // The leading spaces indent the caption text from the left edge.
    titleLabel()->setText(QStringLiteral("       ") + model.navtype);
}
