/*
 * Builds a recharge button with a rounded theme-coloured border on white, holding a diamond label
 * over a price label split by a thin line. Each subview is created on first access and kept
 * through a QPointer, so the setters and layoutSubviews can call the accessors in any order
 * without creating duplicates.
 */
#include "account/wallet/KTChargeButton.h"

#include "common/helpers/ColorExtensions.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"

namespace {
// Every border and label colour of the button reads the theme colour through this helper when the
// view is created.
QColor theme() { return ColorExtensions::themeColor(); }
} // namespace

KTChargeButton::KTChargeButton(const QRectF& frame, QWidget* parent) : kit::Button(kit::Button::Type::Custom, parent)
{
    setFrame(frame);
    setCornerRadius(5);
    setClipsToBounds(true);
    setBorderWidth(1);
    setBorderColor(theme());
    setBackgroundColor(Qt::white);
}

kit::Label* KTChargeButton::diamoLabel()
{
    // Created and added as a subview on the first call; later calls return the same label while it
    // lives.
    if (!diamoLabel_) {
        auto* l = new kit::Label;
        l->setTextColor(theme());
        l->setFont(kit::Font::system(14));
        l->setTextAlignment(Qt::AlignHCenter);
        addSubview(l);
        diamoLabel_ = l;
    }
    return diamoLabel_;
}

kit::Label* KTChargeButton::priceLabel()
{
    if (!priceLabel_) {
        auto* l = new kit::Label;
        l->setTextColor(theme());
        l->setFont(kit::Font::system(16));
        l->setTextAlignment(Qt::AlignHCenter);
        addSubview(l);
        priceLabel_ = l;
    }
    return priceLabel_;
}

kit::View* KTChargeButton::lineView()
{
    if (!lineView_) {
        auto* v = new kit::View;
        v->setBackgroundColor(kit::Color::white(2.0 / 3.0, 0.2));
        addSubview(v);
        lineView_ = v;
    }
    return lineView_;
}

void KTChargeButton::setDiamo(const QString& diamo)
{
    diamo_ = diamo;
    // For diamo "60" the label reads "60钻石"; the bare value stays in diamo_ for the getter.
    diamoLabel()->setText(QStringLiteral("%1钻石").arg(diamo));
}

void KTChargeButton::setPrice(const QString& price)
{
    price_ = price;
    priceLabel()->setText(QStringLiteral("¥%1").arg(price));
}

// For a 100×60 button: diamond label (10,0,80,30), divider (20,29,60,1) on the last row of the
// upper half, price label (10,30,80,30).
void KTChargeButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    const double w = frame().width();
    const double h = frame().height();
    diamoLabel()->setFrame(QRectF(10, 0, w - 20, h / 2));
    lineView()->setFrame(QRectF(20, h / 2 - 1, w - 40, 1));
    priceLabel()->setFrame(QRectF(10, h / 2, w - 20, h / 2));
}
