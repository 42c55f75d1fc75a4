/*
 * Implements the payment-method row: a rounded picture, a bold title and a select mark, each
 * created on first access inside the content view. The setters store their value and push it to
 * the matching view; setIsAlipay swaps the mark between the "money_select" and "money_disselect"
 * images.
 */
#include "account/wallet/KTChargeCell.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"

KTChargeCell::KTChargeCell(const QString& reuseIdentifier, QWidget* parent) : kit::TableViewCell(reuseIdentifier, parent)
{
    // The choice is shown by the mark image alone, so the cell's own selection highlight is turned
    // off.
    setSelectionStyle(SelectionStyle::None);
}

kit::ImageView* KTChargeCell::payImageView()
{
    if (!payImageView_) {
        auto* v = new kit::ImageView;
        v->setCornerRadius(5);
        v->setClipsToBounds(true);
        contentView()->addSubview(v);
        payImageView_ = v;
    }
    return payImageView_;
}

kit::Label* KTChargeCell::titleLabel()
{
    if (!titleLabel_) {
        auto* l = new kit::Label;
        l->setFont(kit::Font::bold(18));
        l->setTextAlignment(Qt::AlignLeft);
        contentView()->addSubview(l);
        titleLabel_ = l;
    }
    return titleLabel_;
}

kit::ImageView* KTChargeCell::selectImageV()
{
    if (!selectImageV_) {
        // Starts with the unselected image, so a fresh cell shows as not chosen until
        // setIsAlipay(true) is called.
        auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("money_disselect")));
        contentView()->addSubview(v);
        selectImageV_ = v;
    }
    return selectImageV_;
}

void KTChargeCell::setIconImageName(const QString& name)
{
    iconImageName_ = name;
    payImageView()->setImage(kit::Image::named(name));
}

void KTChargeCell::setTitle(const QString& title)
{
    title_ = title;
    titleLabel()->setText(title);
}

void KTChargeCell::setIsAlipay(bool selected)
{
    isAlipay_ = selected;
    selectImageV()->setImage(kit::Image::named(selected ? QStringLiteral("money_select")
                                                        : QStringLiteral("money_disselect")));
}

void KTChargeCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Falls back to 80 while the cell has no height yet. For 375×80: picture (10,10,60,60), title
    // from x=90 with width 255, mark (345,30,20,20), centred vertically.
    const double h = frame().height() > 0 ? frame().height() : 80;
    const double w = frame().width();
    payImageView()->setFrame(QRectF(10, 10, h - 20, h - 20));
    titleLabel()->setFrame(QRectF(h + 10, 0, w - h - 40, h));
    selectImageV()->setFrame(QRectF(w - 30, h / 2 - 10, 20, 20));
}
