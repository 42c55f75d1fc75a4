/*
 * Two factories that wrap a custom button in a kit::BarButtonItem, one button drawn from a normal
 * and a highlighted image, the other from a title. Both attach the caller's action through bound,
 * which ties it to the target's lifetime.
 */
#include "common/widgets/JXBarButtonItem.h"

#include "common/helpers/XHImage.h"
#include "platform/core/time/Guard.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"

namespace {

// An empty action does nothing. With no target the action is never cut off; otherwise kit::guard
// drops it once the target is gone.
kit::Control::Action bound(QObject* target, JXBarButtonItem::Action action)
{
    auto run = [action](kit::Control*) {
        if (action)
            action();
    };
    if (!target)
        return run;
    return kit::guard(target, run);
}

} // namespace

kit::BarButtonItem* JXBarButtonItem::itemWithImageName(const QString& imageName, const QString& highImageName,
                                                       QObject* target, Action action)
{
    auto* button = new kit::Button(kit::Button::Type::Custom);
    button->setImage(XHImage::originalImageWithImageName(imageName), kit::Control::Normal);
    button->setImage(XHImage::originalImageWithImageName(highImageName), kit::Control::Highlighted);
    // The button is sized by the normal-state image only.
    button->setSize(button->currentImage().size());
    button->addAction(kit::Control::TouchDown, bound(target, std::move(action)));
    return new kit::BarButtonItem(button);
}

kit::BarButtonItem* JXBarButtonItem::itemWithTitle(const QString& title, Style, QObject* target, Action action)
{
    auto* button = new kit::Button(kit::Button::Type::Custom);
    button->setTitle(title, kit::Control::Normal);
    button->setTitleColor(kit::Color::whiteColor(), kit::Control::Normal);
    button->setTitleColor(kit::Color::lightGray(), kit::Control::Highlighted);
    button->setTitleColor(kit::Color::lightGray(), kit::Control::Disabled);
    button->setFont(kit::Font::system(14));
    button->sizeToFit();
    button->addAction(kit::Control::TouchUpInside, bound(target, std::move(action)));
    return new kit::BarButtonItem(button);
}
