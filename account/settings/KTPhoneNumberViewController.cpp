/*
 * Builds a code caption, a code field and a "完成" button with absolute frames. The button calls
 * wancheng.
 */
#include "account/settings/KTPhoneNumberViewController.h"

#include "account/forms/KTAccountForm.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"

KTPhoneNumberViewController::KTPhoneNumberViewController(QObject* parent) : kit::ViewController(parent) {}

void KTPhoneNumberViewController::setUPChushiHua()
{
    const double w = kit::Screen::mainSize().width();
    view()->setBackgroundColor(Qt::white);
    KTAccountForm::addBindingHint(view());

    // The gray box with a white label inset by 1 point on each side shows as a 1-point gray frame
    // around "验证码".
    auto* captionBox = new kit::View;
    captionBox->setFrame(QRectF(10, 90, 80, 40));
    captionBox->setBackgroundColor(QColor(223, 223, 223));
    captionBox->setCornerRadius(4);
    captionBox->setClipsToBounds(true);
    view()->addSubview(captionBox);
    auto* caption = new kit::Label(QStringLiteral("验证码"));
    caption->setBackgroundColor(Qt::white);
    caption->setCornerRadius(4);
    caption->setClipsToBounds(true);
    caption->setTextAlignment(Qt::AlignCenter);
    caption->setFrame(QRectF(1, 1, 78, 38));
    captionBox->addSubview(caption);

    auto* field = new kit::TextField;
    field->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    // The field runs from x 110 to 10 points short of the right edge, e.g. width 255 on a
    // 375-point screen.
    field->setFrame(QRectF(110, 90, w - 120, 40));
    view()->addSubview(field);
    textField_ = field;

    auto* done = KTAccountForm::themeButton(QStringLiteral("完成"));
    done->setFrame(QRectF(10, 180, w - 20, 40));
    done->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { wancheng(); });
    view()->addSubview(done);
    doneButton_ = done;
}
