/*
 * One red-packet receiver row: a round avatar loaded from its URL, the nickname, and the amount
 * with "钻" added, in small grey wrapping text. setDetail fills the row, and layoutSubviews places
 * the labels against the row's width.
 */
#include "live/room/KTDetailTableViewCell.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"

#include <QUrl>

namespace {

// Each label is grey, 10-point, wraps onto any number of lines and is added to the given parent.
kit::Label* makeLabel(kit::View* parent)
{
    auto* l = new kit::Label;
    l->setTextColor(kit::Color::gray());
    l->setFont(kit::Font::system(10));
    l->setNumberOfLines(0);
    parent->addSubview(l);
    return l;
}

} // namespace

KTDetailTableViewCell::KTDetailTableViewCell(QWidget* parent)
    : kit::TableViewCell(QString(), parent)
{
    label_ = makeLabel(contentView());
    money_ = makeLabel(contentView());
    auto* icon = new kit::ImageView;
    // A radius of 17 on the 34-point frame makes the avatar a circle.
    icon->setCornerRadius(17);
    icon->setClipsToBounds(true);
    contentView()->addSubview(icon);
    iconImageView_ = icon;
}

void KTDetailTableViewCell::setDetail(const KTDetail& detail)
{
    detail_ = detail;
    label_->setText(detail.nickname);
    money_->setText(QStringLiteral("%1钻").arg(detail.amoney));
    // The default picture stands in until, or unless, the avatar at the URL loads.
    kit::ImageViewLoading::setImage(iconImageView_, QUrl(detail.headimage),
                                    kit::Image::named(QStringLiteral("personal_default")));
}

void KTDetailTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    label_->setFrame(QRectF(40, 5, 100, 34));
    // The amount is held 10 points from the right edge, whatever the row's width.
    money_->setFrame(QRectF(w - 50, 5, 40, 34));
    iconImageView_->setFrame(QRectF(3, 3, 34, 34));
}
