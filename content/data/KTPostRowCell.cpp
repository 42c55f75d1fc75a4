/*
 * Shows one post row: a picture on the left, then title, text, date, a right-aligned source, and a
 * faint separator line. Every frame except the line's is fixed at construction from the screen
 * width, with the date's width given by the caller. showPost fills the views; layoutSubviews keeps
 * the line on the cell's bottom edge.
 */
#include "content/data/KTPostRowCell.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"

#include <QUrl>

KTPostRowCell::KTPostRowCell(const QString& reuseIdentifier, double dateWidth, QWidget* parent)
    : kit::TableViewCell(reuseIdentifier, parent)
{
    // On a 375-wide screen the title and text are 240 wide from x 130, and the source spans 245 to
    // 365.
    const double w = kit::Screen::mainSize().width();
    picture_ = new kit::ImageView;
    picture_->setFrame(QRectF(10, 10, 110, 90));
    contentView()->addSubview(picture_);

    title_ = new kit::Label;
    title_->setFrame(QRectF(130, 5, w - 135, 30));
    title_->setFont(kit::Font::system(15));
    contentView()->addSubview(title_);

    text_ = new kit::Label;
    text_->setFrame(QRectF(130, 40, w - 135, 40));
    text_->setFont(kit::Font::system(12));
    text_->setTextColor(kit::Color::gray());
    // Zero lines lets the text wrap over as many lines as fit its 40 height.
    text_->setNumberOfLines(0);
    contentView()->addSubview(text_);

    date_ = new kit::Label;
    // dateWidth comes from the caller, so the date can be sized for its format.
    date_->setFrame(QRectF(130, 90, dateWidth, 10));
    date_->setFont(kit::Font::system(12));
    date_->setTextColor(kit::Color::gray());
    contentView()->addSubview(date_);

    source_ = new kit::Label;
    source_->setFrame(QRectF(w - 130, 90, 120, 10));
    source_->setFont(kit::Font::system(10));
    source_->setTextColor(kit::Color::gray());
    source_->setTextAlignment(Qt::AlignRight);
    contentView()->addSubview(source_);

    line_ = new kit::View;
    line_->setBackgroundColor(kit::Color::gray());
    line_->setAlpha(0.3);
    contentView()->addSubview(line_);
}

void KTPostRowCell::showPost(const QString& picture, const QString& title, const QString& text, const QString& date,
                             const QString& source)
{
    // The picture is set from the URL through ImageViewLoading; the labels take the strings as
    // given.
    kit::ImageViewLoading::setImage(picture_, QUrl(picture));
    title_->setText(title);
    text_->setText(text);
    date_->setText(date);
    source_->setText(source);
}

void KTPostRowCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // The base layout runs first; the line is rebuilt each time because the cell's height is known
    // only at layout time.
    line_->setFrame(QRectF(0, bounds().height() - 1, bounds().width(), 1));
}
