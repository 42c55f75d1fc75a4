/*
 * Lets a tap anywhere on a controller's view end text editing, but only while the keyboard is up:
 * the tap recognizer starts disabled, and keyboard notifications switch it on at WillShow and off
 * at WillHide.
 */
#include "common/DismissKeyboard.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

void DismissKeyboard::setupForDismissKeyboard(kit::ViewController* controller)
{
    // The tap handler holds the controller weakly, so a tap that arrives after the controller is
    // gone does nothing.
    QPointer<kit::ViewController> weak = controller;
    auto* tap = new kit::TapRecognizer(controller->view(), [weak](const QPointF&) {
        if (weak)
            tapAnywhereToDismissKeyboard(weak);
    });
    tap->setEnabled(false);
    QPointer<kit::TapRecognizer> recognizer = tap;
    kit::Keyboard::shared()->observe(controller, [recognizer](const kit::KeyboardChange& change) {
        if (!recognizer)
            return;
        if (change.kind == kit::KeyboardChange::WillShow)
            recognizer->setEnabled(true);
        else if (change.kind == kit::KeyboardChange::WillHide)
            recognizer->setEnabled(false);
    });
}

void DismissKeyboard::tapAnywhereToDismissKeyboard(kit::ViewController* controller)
{
    kit::TextField::endEditing(controller->view());
}
