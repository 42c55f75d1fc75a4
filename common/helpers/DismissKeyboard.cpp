/*
 * A tap recognizer on the controller's view ends editing there; it is enabled only between the
 * keyboard's will-show and will-hide notices.
 */
#include "common/helpers/DismissKeyboard.h"

#include "platform/core/time/Guard.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/view/TapRecognizer.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

void DismissKeyboard::setupForDismissKeyboard(kit::ViewController* controller)
{
    auto* tap = new kit::TapRecognizer(controller->view(), kit::guard(controller, [controller](const QPointF&) {
        tapAnywhereToDismissKeyboard(controller);
    }));
    // Starting disabled leaves ordinary taps to the view's own controls while no keyboard is up.
    tap->setEnabled(false);
    kit::Keyboard::shared()->observe(controller, kit::guard(tap, [tap](const kit::KeyboardChange& change) {
        if (change.kind == kit::KeyboardChange::WillShow)
            tap->setEnabled(true);
        else if (change.kind == kit::KeyboardChange::WillHide)
            tap->setEnabled(false);
    }));
}

void DismissKeyboard::tapAnywhereToDismissKeyboard(kit::ViewController* controller)
{
    // Ends editing of any text field inside the controller's view, which lowers the keyboard.
    kit::TextField::endEditing(controller->view());
}
