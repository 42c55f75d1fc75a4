/*
 * Builds a country row from two 15-point labels. The name fills the left 60 percent of the content
 * view, and the grey, right-aligned dialling code fills the rest.
 */
#include "account/login/CountryTableViewCell.h"

#include "platform/ui/graphics/Font.h"

CountryTableViewCell::CountryTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::TableViewCell(reuseIdentifier, parent)
{
    auto* name = new kit::Label;
    name->setFont(kit::Font::system(15));
    contentView()->addSubview(name);
    countryLable_ = name;
    auto* code = new kit::Label;
    code->setFont(kit::Font::system(15));
    code->setTextColor(QColor(120, 120, 120));
    code->setTextAlignment(Qt::AlignRight);
    contentView()->addSubview(code);
    quhaoLable_ = code;
}

void CountryTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    // Room on the right for the picker's section index.
    countryLable_->setFrame(QRectF(15, 0, qMax(0.0, b.width() * 0.6 - 15), b.height()));
    // On a 320-point row, the name runs from x 15 to 192 and the code from 192 to 290, leaving 30
    // points free.
    quhaoLable_->setFrame(QRectF(b.width() * 0.6, 0, qMax(0.0, b.width() * 0.4 - 30), b.height()));
}
