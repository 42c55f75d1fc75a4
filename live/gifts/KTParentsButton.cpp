/*
 * Shows one gift-panel item entirely through subviews: the picture, a price label beside a diamond
 * icon, an experience label and a corner mark. The setters only store a value and ask for layout;
 * layoutSubviews then copies the stored values into the subviews and places them by the current
 * width.
 */
#include "live/gifts/KTParentsButton.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"

KTParentsButton::KTParentsButton(QWidget* parent) : kit::Button(kit::Button::Type::Custom, parent)
{
    imageView_ = new kit::ImageView;
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);

    imageView2_ = new kit::ImageView(kit::Image::named(QStringLiteral("zhuanshi")));
    imageView2_->setBackgroundColor(kit::Color::clear());
    // Created with the texts as they are at construction; layoutSubviews puts in the current ones.
    label1_ = new kit::Label(labelText_);
    label1_->setTextAlignment(Qt::AlignRight);
    label1_->setBackgroundColor(kit::Color::clear());
    label1_->setTextColor(Qt::white);
    label1_->setFont(kit::Font::system(11));
    label2_ = new kit::Label(jingyan_);
    label2_->setTextAlignment(Qt::AlignHCenter);
    label2_->setBackgroundColor(kit::Color::clear());
    label2_->setTextColor(Qt::white);
    label2_->setFont(kit::Font::system(10));
    image22_ = new kit::ImageView(kit::Image::named(QStringLiteral("weixuan")));
    image22_->setContentMode(kit::ImageView::ContentMode::ScaleToFill);
    image22_->setBackgroundColor(kit::Color::clear());
    // None of these four take touches, so a tap anywhere on them reaches the button.
    for (kit::View* v : {static_cast<kit::View*>(imageView2_), static_cast<kit::View*>(label1_),
                         static_cast<kit::View*>(label2_), static_cast<kit::View*>(image22_)}) {
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
}

void KTParentsButton::setImage(const kit::Image& image)
{
    image_ = image;
    setNeedsLayout();
}

void KTParentsButton::setLabelText(const QString& text)
{
    labelText_ = text;
    setNeedsLayout();
}

void KTParentsButton::setJingyan(const QString& text)
{
    jingyan_ = text;
    setNeedsLayout();
}

void KTParentsButton::layoutSubviews()
{
    const double w = frame().width();
    imageView_->setImage(image_);
    // At width 80: picture x 20-60, diamond at x 40, y 66, and the right-aligned price from x 3 to
    // 40, so its text ends where the diamond begins.
    imageView_->setFrame(QRectF(w / 4, 13, w / 2, 50));
    imageView2_->setFrame(QRectF(w / 2, 66, 15, 15));
    label1_->setFrame(QRectF(3, 63, w / 2 - 3, 20));
    label1_->setText(labelText_);
    label2_->setFrame(QRectF(3, 83, w - 6, 17));
    label2_->setText(jingyan_);
    image22_->setFrame(QRectF(w - 20, 0, 20, 20));
    setBackgroundColor(kit::Color::clear());
}

void KTParentsButton::setSelected(bool selected)
{
    marked_ = selected;
    image22_->setImage(kit::Image::named(selected ? QStringLiteral("xuanzhong") : QStringLiteral("weixuan")));
}

// Paints nothing itself; all it shows comes from subviews.
void KTParentsButton::draw(QPainter&) {}
