/*
 * Factory helpers build the widgets the account screens share, each created without a parent so
 * the caller adds it to a view. Two navigation helpers sit beside them. presentInNavigation wraps
 * a step in its own navigation controller and presents it. closeBothSteps later walks back up that
 * same presenter chain, starting from the second step, to close the whole flow.
 */
#include "account/KTAccountForm.h"

#include "common/HUDHelper.h"
#include "common/JXTimerButton.h"
#include "common/XHImage.h"
#include "common/XHNavigationController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace KTAccountForm {

kit::TextField* roundedField(const QString& placeholder, kit::TextFieldDelegate* delegate, bool secure)
{
    auto* f = new kit::TextField;
    f->setPlaceholder(placeholder);
    f->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    f->setClearButtonMode(kit::TextField::ClearButtonMode::WhileEditing);
    f->setTextAlignment(Qt::AlignLeft);
    f->setBackgroundColor(Qt::white);
    f->setSecureTextEntry(secure);
    f->setDelegate(delegate);
    return f;
}

kit::Button* mainButton(const QString& title, double cornerRadius)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->setFont(kit::Font::system(16));
    b->setBackgroundImage(XHImage::resizedImage(QStringLiteral("nav")));
    // Clipping makes the corner radius cut the stretched background image as well.
    b->setCornerRadius(cornerRadius);
    b->setClipsToBounds(true);
    return b;
}

JXTimerButton* codeButton(const QString& title, double fontSize)
{
    auto* b = new JXTimerButton;
    b->setBackgroundColor(theme());
    b->setCornerRadius(5);
    b->setClipsToBounds(true);
    b->setTitle(title);
    b->setFont(kit::Font::system(fontSize));
    return b;
}

kit::Button* themeButton(const QString& title)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setBackgroundColor(theme());
    b->setCornerRadius(5);
    b->setClipsToBounds(true);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    return b;
}

void presentInNavigation(kit::ViewController* presenter, kit::ViewController* screen)
{
    auto* nav = new XHNavigationController(screen);
    presenter->presentViewController(nav, false);
    // If the presenter did not take the controller, nav has no presenting controller afterwards
    // and is deleted here rather than left behind.
    if (!nav->presentingViewController())
        delete nav;
}

void closeBothSteps(kit::ViewController* secondStep, const QString& message)
{
    // The QPointer becomes null if the second step is destroyed during the 1-second animation, so
    // the completion returns early instead of touching a dead controller.
    QPointer<kit::ViewController> step(secondStep);
    kit::Animation::animate(
        1.0, [message] { HUDHelper::showSuccess(message); },
        [step](bool) {
            if (!step)
                return;
            kit::ViewController* firstNav = step->presentingViewController();
            // With no presenter chain, nothing closes. With no controller below the first step,
            // that step is only made transparent and stays presented.
            if (!firstNav)
                return;
            kit::ViewController* below = firstNav->presentingViewController();
            firstNav->view()->setAlpha(0);
            if (below)
                below->dismissViewController(false);
        },
        secondStep);
}

} // namespace KTAccountForm
