/*
 * Lays out a record row of five one-line labels and a bottom divider. makeLabel sets the font,
 * colour and alignment, truncates at the tail and adds the label to the content view; each
 * accessor creates its label only once. setItem copies the record's fields into the labels and
 * lays them out straight away.
 */
#include "account/wallet/KTDetailCell.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"

KTDetailCell::KTDetailCell(const QString& reuseIdentifier, QWidget* parent) : kit::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
}

kit::Label* KTDetailCell::makeLabel(double size, const QColor& color, Qt::Alignment alignment)
{
    auto* l = new kit::Label;
    l->setFont(kit::Font::system(size));
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    l->setNumberOfLines(1);
    l->setLineBreakMode(kit::Label::LineBreak::TruncateTail);
    contentView()->addSubview(l);
    return l;
}

kit::Label* KTDetailCell::creatLabel()
{
    if (!creatLabel_)
        creatLabel_ = makeLabel(14, kit::Color::gray(), Qt::AlignHCenter);
    return creatLabel_;
}

kit::Label* KTDetailCell::ryLabel()
{
    if (!ryLabel_)
        ryLabel_ = makeLabel(14, kit::Color::gray(), Qt::AlignHCenter);
    return ryLabel_;
}

kit::Label* KTDetailCell::speciaLabel()
{
    if (!speciaLabel_)
        speciaLabel_ = makeLabel(16, kit::Color::black(), Qt::AlignLeft);
    return speciaLabel_;
}

kit::Label* KTDetailCell::payLabel()
{
    if (!payLabel_)
        payLabel_ = makeLabel(14, kit::Color::gray(), Qt::AlignLeft);
    return payLabel_;
}

kit::Label* KTDetailCell::preiceLabel()
{
    if (!preiceLabel_)
        preiceLabel_ = makeLabel(18, kit::Color::black(), Qt::AlignHCenter);
    return preiceLabel_;
}

kit::View* KTDetailCell::lineView()
{
    if (!lineView_) {
        auto* v = new kit::View;
        v->setBackgroundColor(kit::Color::rgb(170, 170, 170, 0.2));
        contentView()->addSubview(v);
        lineView_ = v;
    }
    return lineView_;
}

void KTDetailCell::setItem(const KTDetailModel& item)
{
    item_ = item;
    creatLabel()->setText(item.createtime);
    ryLabel()->setText(item.ry);
    speciaLabel()->setText(item.specialdes);
    payLabel()->setText(item.paymentby);
    preiceLabel()->setText(item.realprice);
    // Calls lineView() so the divider exists even though no text goes into it, then lays out now
    // instead of waiting for the next layout pass.
    lineView();
    layoutSubviews();
}

void KTDetailCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Height falls back to 70. For w=375, h=70: time (10,10,50,20), ry (10,40,50,20), description
    // (90,10,165,30), payment (90,40,165,20), amount (265,10,100,50) ending 10 points from the
    // right edge, divider (10,69,365,1).
    const double h = frame().height() > 0 ? frame().height() : 70;
    const double w = frame().width();
    const QRectF creat(10, 10, 50, 20);
    creatLabel()->setFrame(creat);
    ryLabel()->setFrame(QRectF(10, creat.bottom() + 10, 50, 20));
    speciaLabel()->setFrame(QRectF(creat.right() + 30, 10, w - 210, 30));
    const QRectF pay(90, 40, w - 210, 20);
    payLabel()->setFrame(pay);
    preiceLabel()->setFrame(QRectF(pay.right() + 10, 10, 100, h - 20));
    lineView()->setFrame(QRectF(10, h - 1, w - 10, 1));
}
