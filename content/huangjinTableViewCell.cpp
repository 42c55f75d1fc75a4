/*
 * Builds a first-page post row once, at fixed positions measured against the main screen's width,
 * and refills its five views each time a post is set. The constructor creates the picture, the
 * four labels and the separator; setHuangjin copies the post's fields into them; layoutSubviews
 * places only the separator, the one view that depends on the cell's own size.
 */
#include "content/huangjinTableViewCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageViewLoading.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <QUrl>

huangjinTableViewCell::huangjinTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::TableViewCell(reuseIdentifier, parent)
{
    // Widths come from the screen, not from the cell: on a 375-wide screen the title runs 240
    // points, from x 130 to 370, and the source label starts at x 245.
    const double w = kit::Screen::mainSize().width();
    picture_ = new kit::ImageView;
    picture_->setFrame(QRectF(10, 10, 110, 90));
    contentView()->addSubview(picture_);

    title_ = new kit::Label;
    title_->setFrame(QRectF(130, 5, w - 135, 30));
    title_->setFont(kit::Font::system(15));
    contentView()->addSubview(title_);

    snapshots_ = new kit::Label;
    snapshots_->setFrame(QRectF(130, 40, w - 135, 40));
    snapshots_->setFont(kit::Font::system(12));
    snapshots_->setTextColor(kit::Color::gray());
    // Zero lines lets the snapshot text wrap inside its 40-point height instead of staying on one
    // line.
    snapshots_->setNumberOfLines(0);
    contentView()->addSubview(snapshots_);

    date_ = new kit::Label;
    // The date gets 60 points here, against 140 in the news feed's row.
    date_->setFrame(QRectF(130, 90, 60, 10));
    date_->setFont(kit::Font::system(12));
    date_->setTextColor(kit::Color::gray());
    contentView()->addSubview(date_);

    source_ = new kit::Label;
    source_->setFrame(QRectF(w - 130, 90, 120, 10));
    source_->setFont(kit::Font::system(10));
    source_->setTextColor(kit::Color::gray());
    source_->setTextAlignment(Qt::AlignRight);
    contentView()->addSubview(source_);

    // The line gets no frame yet; layoutSubviews places it once the cell's bounds are known.
    line_ = new kit::View;
    line_->setBackgroundColor(kit::Color::gray());
    line_->setAlpha(0.3);
    contentView()->addSubview(line_);
}

void huangjinTableViewCell::setHuangjin(std::shared_ptr<huangjinModel> post)
{
    huangjin_ = std::move(post);
    // A null post shows as a default-constructed one, so every view is overwritten rather than
    // left showing an earlier post.
    const huangjinModel shown = huangjin_ ? *huangjin_ : huangjinModel();
    kit::ImageViewLoading::setImage(picture_, QUrl(shown.smeta));
    title_->setText(shown.post_title);
    snapshots_->setText(shown.snapshots);
    date_->setText(shown.post_date);
    source_->setText(shown.post_source);
}

void huangjinTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // One point high along the bottom edge: in a 100-high, 375-wide cell it is the rect from (0,
    // 99), 375 by 1.
    line_->setFrame(QRectF(0, bounds().height() - 1, bounds().width(), 1));
}
