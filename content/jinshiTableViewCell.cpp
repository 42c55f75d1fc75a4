/*
 * Builds a news-feed row once and refills it whenever a post is set. The constructor places the
 * picture and four labels at fixed frames computed from the main screen's width and adds a faint
 * separator; setJinshi writes the post's fields into those views; layoutSubviews positions the
 * separator, since only it follows the cell's actual bounds.
 */
#include "content/jinshiTableViewCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageViewLoading.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <QUrl>

jinshiTableViewCell::jinshiTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::TableViewCell(reuseIdentifier, parent)
{
    // The right-hand labels are sized from the screen width: at 375 the title and excerpt are 240
    // wide and the source label starts at x 245.
    const double w = kit::Screen::mainSize().width();
    picture_ = new kit::ImageView;
    picture_->setFrame(QRectF(10, 10, 110, 90));
    contentView()->addSubview(picture_);

    title_ = new kit::Label;
    title_->setFrame(QRectF(130, 5, w - 135, 30));
    title_->setFont(kit::Font::system(15));
    contentView()->addSubview(title_);

    excerpt_ = new kit::Label;
    excerpt_->setFrame(QRectF(130, 40, w - 135, 40));
    excerpt_->setFont(kit::Font::system(12));
    excerpt_->setTextColor(kit::Color::gray());
    // Zero lines lets the excerpt wrap within its 40-point height.
    excerpt_->setNumberOfLines(0);
    contentView()->addSubview(excerpt_);

    date_ = new kit::Label;
    date_->setFrame(QRectF(130, 90, 140, 10));
    date_->setFont(kit::Font::system(12));
    date_->setTextColor(kit::Color::gray());
    contentView()->addSubview(date_);

    source_ = new kit::Label;
    source_->setFrame(QRectF(w - 130, 90, 120, 10));
    source_->setFont(kit::Font::system(10));
    source_->setTextColor(kit::Color::gray());
    source_->setTextAlignment(Qt::AlignRight);
    contentView()->addSubview(source_);

    // Left without a frame here; layoutSubviews sets it from the bounds.
    line_ = new kit::View;
    line_->setBackgroundColor(kit::Color::gray());
    line_->setAlpha(0.3);
    contentView()->addSubview(line_);
}

void jinshiTableViewCell::setJinshi(std::shared_ptr<jinshi> post)
{
    jinshi_ = std::move(post);
    // A null post is shown as a default one, so a reused row never keeps the previous post's texts
    // or picture.
    const jinshi shown = jinshi_ ? *jinshi_ : jinshi();
    kit::ImageViewLoading::setImage(picture_, QUrl(shown.smeta));
    title_->setText(shown.post_title);
    excerpt_->setText(shown.post_excerpt);
    date_->setText(shown.post_date);
    source_->setText(shown.post_source);
}

void jinshiTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // With kHeight 110 and a 375-wide cell, the line sits at y 109, 375 by 1.
    line_->setFrame(QRectF(0, bounds().height() - 1, bounds().width(), 1));
}
