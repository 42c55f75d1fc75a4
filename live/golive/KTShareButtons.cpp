/*
 * Makes the two kinds of button that both go-live screens use. Each call returns a new button. The
 * tap handler is moved into the button's action and receives the tapped control cast to a Button.
 */
#include "live/golive/KTShareButtons.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/View.h"

kit::Button* KTShareButtons::shareButton(kit::View* parent, int tag, const QString& name, QObject* context,
                                         std::function<void(kit::Button*)> onTap)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setTag(tag);
    b->setImage(kit::Image::named(QStringLiteral("anchor_%1_nomal").arg(name)));
    b->setImage(kit::Image::named(QStringLiteral("anchor_%1_select").arg(name)), kit::Control::Selected);
    // The action is bound to context. qobject_cast gives onTap null if the control is not a
    // Button, and both typeClick handlers ignore null.
    b->addAction(context, kit::Control::TouchUpInside,
                 [onTap = std::move(onTap)](kit::Control* c) { onTap(qobject_cast<kit::Button*>(c)); });
    parent->addSubview(b);
    return b;
}

kit::Button* KTShareButtons::outlinedButton(const QString& title, QObject* context,
                                            std::function<void(kit::Button*)> onTap)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setTitle(title);
    b->setBackgroundColor(kit::Color::clear());
    b->setTitleColor(teal());
    // Both screens frame this button 40 high, so a radius of 20 fully rounds its ends. Clipping
    // keeps the background inside the rounded border.
    b->setCornerRadius(20);
    b->setBorderWidth(1);
    b->setBorderColor(teal());
    b->setClipsToBounds(true);
    b->addAction(context, kit::Control::TouchUpInside,
                 [onTap = std::move(onTap)](kit::Control* c) { onTap(qobject_cast<kit::Button*>(c)); });
    return b;
}
