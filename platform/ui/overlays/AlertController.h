#pragma once

#include <functional>

#include "platform/ui/overlays/AlertAction.h"
#include "platform/ui/view/ViewController.h"

namespace kit {

class Button;
class TextField;
class View;

// An alert (a box in the middle) or an action sheet (a list at the bottom,
// the cancel action apart below it) over a dimmed screen. Present it like
// any screen; a tap on an action dismisses it and then runs the action's
// handler. Title and message are shown as plain text.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };

    AlertController(const QString& title, const QString& message, Style style, QObject* parent = nullptr);

    QString alertTitle() const { return title_; }
    QString message() const { return message_; }
    // The alert owns its actions.
    void addAction(AlertAction* action);
    AlertAction* addAction(const QString& title, AlertAction::Style style, AlertAction::Handler handler = {});
    QList<AlertAction*> actions() const;
    // Alerts only: a text field under the message, in the order added;
    // configure runs once with the new field (placeholder, text, actions).
    TextField* addTextField(std::function<void(TextField*)> configure = {});
    QList<TextField*> textFields() const;

    // The button showing an action (nullptr before the view is made).
    Button* buttonForAction(const QString& title);
    // Taps the action's button as a user would; false if there is none.
    bool tapAction(const QString& title);

    // The alert shown on top of any window, if any.
    static AlertController* visibleAlert();

protected:
    void loadView() override;
    // An alert with text fields opens with the first one editing, the
    // keyboard up, as the phone does; editing ends as the alert leaves, so
    // the typing focus goes nowhere rather than on to what lies beneath.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void build();
    void choose(AlertAction* action);

    QString title_;
    QString message_;
    Style style_;
    QList<QPointer<AlertAction>> actions_;
    QList<QPointer<TextField>> textFields_;
    QList<QPair<QPointer<AlertAction>, QPointer<Button>>> buttons_;
    bool chosen_ = false;
};

} // namespace kit
