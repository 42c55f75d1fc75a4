/*
 * Builds a diamond-pack table row whose four subviews are created lazily on first access and kept
 * in QPointer members, so each accessor both creates and returns its view. setBuyModel stores the
 * model, fills the labels and the price title, makes sure the picture exists and then lays
 * everything out. A tap on the price button is passed to the delegate, if one is still set.
 */
#include "account/wallet/KTBuyCell.h"

#include "common/helpers/ColorExtensions.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"

namespace {
QColor theme() { return ColorExtensions::themeColor(); }
} // namespace

KTBuyCell::KTBuyCell(const QString& reuseIdentifier, QWidget* parent) : kit::TableViewCell(reuseIdentifier, parent)
{
    // Rows never show a selection highlight.
    setSelectionStyle(SelectionStyle::None);
}

kit::ImageView* KTBuyCell::imageDiamon()
{
    if (!imageDiamon_) {
        auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("money_buy")));
        contentView()->addSubview(v);
        imageDiamon_ = v;
    }
    return imageDiamon_;
}

kit::Label* KTBuyCell::countLabel()
{
    if (!countLabel_) {
        auto* l = new kit::Label;
        l->setFont(kit::Font::bold(18));
        l->setTextAlignment(Qt::AlignLeft);
        contentView()->addSubview(l);
        countLabel_ = l;
    }
    return countLabel_;
}

kit::Label* KTBuyCell::explainLabel()
{
    if (!explainLabel_) {
        auto* l = new kit::Label;
        l->setFont(kit::Font::system(13));
        l->setTextColor(kit::Color::lightGray());
        contentView()->addSubview(l);
        explainLabel_ = l;
    }
    return explainLabel_;
}

kit::Button* KTBuyCell::priceButton()
{
    if (!priceButton_) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setBackgroundColor(Qt::white);
        b->setCornerRadius(20);
        b->setClipsToBounds(true);
        b->setBorderWidth(1);
        b->setBorderColor(theme());
        b->setTitleColor(theme());
        // The control handed back is the price button itself, so the cast back to kit::Button is
        // exact.
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control* c) {
            priceClick(static_cast<kit::Button*>(c));
        });
        contentView()->addSubview(b);
        priceButton_ = b;
    }
    return priceButton_;
}

void KTBuyCell::setBuyModel(const KTBuyModel& model)
{
    buyModel_ = model;
    countLabel()->setText(model.countDiamon);
    explainLabel()->setText(model.explainDiamon);
    explainLabel()->setHidden(model.explainDiamon.isEmpty());
    // A priceDiamon of "6" gives the title "¥ 6".
    priceButton()->setTitle(QStringLiteral("¥ %1").arg(model.priceDiamon));
    // Called only so that the picture view exists before layout.
    imageDiamon();
    layoutSubviews();
}

void KTBuyCell::priceClick(kit::Button* button)
{
    if (auto* d = delegate_.get())
        d->buyCellDidSelectButton(this, button);
}

void KTBuyCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Falls back to a height of 80 while the cell has none yet. Then h / 2 is 40: the picture
    // spans y 25 to 55, the count and the button y 20 to 60, and the extra line y 60 to 80. The
    // button is always 100 wide and ends 20 from the right edge.
    const double h = frame().height() > 0 ? frame().height() : 80;
    const double w = frame().width();
    const QRectF image(20, h / 2 - 15, 30, 30);
    imageDiamon()->setFrame(image);
    countLabel()->setFrame(QRectF(image.right() + 10, h / 2 - 20, w / 3, 40));
    explainLabel()->setFrame(QRectF(image.right() + 10, h / 2 + 20, w - image.right() - 10, 20));
    priceButton()->setFrame(QRectF(w - 120, h / 2 - 20, 100, 40));
}
