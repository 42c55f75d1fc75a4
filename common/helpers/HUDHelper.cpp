#include "common/helpers/HUDHelper.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"

namespace {

kit::View* targetOr(kit::View* view, kit::View* fallback) { return view ? view : fallback; }

// The icon a message HUD was shown with, to tell identical messages apart.
const char* const kIconProperty = "hudHelperIcon";

} // namespace

void HUDHelper::show(const QString& text, const QString& icon, kit::View* view)
{
    kit::View* target = targetOr(view, kit::Window::lastWindow());
    if (!target)
        return;
    // The same message while it is still up is not stacked again: a burst of
    // identical refusals shows one message, not a queue of thousands.
    const QList<kit::View*> subviews = target->subviews();
    for (auto it = subviews.crbegin(); it != subviews.crend(); ++it) {
        auto* shown = qobject_cast<kit::ProgressHUD*>(*it);
        if (!shown)
            continue;
        if (shown->isShowing() && shown->labelText() == text
            && shown->property(kIconProperty).toString() == icon)
            return;
        break;
    }
    kit::ProgressHUD* hud = kit::ProgressHUD::showHUDAddedTo(target, true);
    hud->setLabelText(text);
    hud->setProperty(kIconProperty, icon);
    hud->setCustomView(new kit::ImageView(kit::Image::named(icon)));
    hud->setMode(kit::ProgressHUD::Mode::CustomView);
    // A message only informs: taps go on to the screen beneath it.
    hud->setUserInteractionEnabled(false);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, MessageDuration);
}

void HUDHelper::showSuccess(const QString& text, kit::View* view) { show(text, "success", view); }
void HUDHelper::showError(const QString& text, kit::View* view) { show(text, "error", view); }
void HUDHelper::showSuccess(const QString& text) { showSuccess(text, nullptr); }
void HUDHelper::showError(const QString& text) { showError(text, nullptr); }

kit::ProgressHUD* HUDHelper::showMessage(const QString& text, kit::View* view)
{
    kit::View* target = targetOr(view, kit::Window::lastWindow());
    if (!target)
        return nullptr;
    kit::ProgressHUD* hud = kit::ProgressHUD::showHUDAddedTo(target, true);
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    return hud;
}

kit::ProgressHUD* HUDHelper::showMessage(const QString& text) { return showMessage(text, nullptr); }

kit::ProgressHUD* HUDHelper::showMessag(const QString& text, kit::View* view)
{
    return showMessage(text, targetOr(view, kit::Window::keyWindow()));
}

void HUDHelper::hideHUDForView(kit::View* view)
{
    kit::View* target = targetOr(view, kit::Window::lastWindow());
    if (target)
        kit::ProgressHUD::hideHUDForView(target, true);
}

void HUDHelper::hideHUD() { hideHUDForView(nullptr); }
