/*
 * Draws three social-login buttons in a row. A tap is reported to the delegate as the button's
 * tag, 0, 1 or 2.
 */
#include "account/login/KTOtherLoginView.h"

KTOtherLoginView::KTOtherLoginView(QWidget* parent) : kit::View(parent) { setupView(); }

void KTOtherLoginView::setupView() { setBackgroundColor(Qt::white); }

kit::Button* KTOtherLoginView::makeButton(const QString& image, int tag)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setImage(kit::Image::named(image));
    b->setClipsToBounds(true);
    b->setTag(tag);
    // The tag set here is what btnClick passes on as the login type.
    b->addAction(this, kit::Control::TouchUpInside, [this, b](kit::Control*) { btnClick(b); });
    addSubview(b);
    return b;
}

kit::Button* KTOtherLoginView::weiBoButton()
{
    if (!weiBoButton_)
        weiBoButton_ = makeButton(QStringLiteral("personal_sina"), 0);
    return weiBoButton_;
}

kit::Button* KTOtherLoginView::weiXinButton()
{
    if (!weiXinButton_)
        weiXinButton_ = makeButton(QStringLiteral("personal_weixin"), 1);
    return weiXinButton_;
}

kit::Button* KTOtherLoginView::qqButton()
{
    if (!qqButton_)
        qqButton_ = makeButton(QStringLiteral("personal_qq"), 2);
    return qqButton_;
}

void KTOtherLoginView::layoutSubviews()
{
    // Example with a 300 by 60 view: 60-point squares at x 0, 120 and 240.
    const double h = bounds().height();
    const double w = bounds().width();
    // Calling the accessors here builds the buttons on first layout.
    weiBoButton()->setFrame(QRectF(0, 0, h, h));
    weiXinButton()->setFrame(QRectF(w / 2 - h / 2, 0, h, h));
    qqButton()->setFrame(QRectF(w - h, 0, h, h));
}

void KTOtherLoginView::btnClick(kit::Button* button)
{
    // With no delegate set, a tap does nothing.
    if (auto* d = delegate_.get())
        d->otherLoginViewDidselectType(this, button->tag());
}
