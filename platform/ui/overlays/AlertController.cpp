/*
 * Builds an alert box or an action sheet over a dimmed full-screen view and handles the choice
 * made in it. Actions and text fields are kept as weak pointers. Adding either after the view
 * exists rebuilds the whole layout, and so does any change to the root view's frame. build throws
 * away every subview, lays everything out again from those lists, and pairs each action with the
 * button it made. A tap goes through choose, which lets only the first enabled choice through,
 * dismisses the alert and runs the handler afterwards.
 */
#include "platform/ui/overlays/AlertController.h"

#include "platform/core/time/Guard.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapRecognizer.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace kit {

AlertController::AlertController(const QString& title, const QString& message, Style style, QObject* parent)
    : ViewController(parent)
    , title_(title)
    , message_(message)
    , style_(style)
{
    setModalPresentationStyle(ModalStyle::OverFullScreen);
}

void AlertController::addAction(AlertAction* action)
{
    if (!action)
        return;
    // An action that already has an owner keeps it; only ownerless actions are taken over.
    if (!action->parent())
        action->setParent(this);
    actions_.append(action);
    if (isViewLoaded())
        build();
}

AlertAction* AlertController::addAction(const QString& title, AlertAction::Style style, AlertAction::Handler handler)
{
    auto* a = new AlertAction(title, style, std::move(handler), this);
    addAction(a);
    return a;
}

TextField* AlertController::addTextField(std::function<void(TextField*)> configure)
{
    // The field has no parent until build places it in the alert's box, so it stays loose while
    // the view is not loaded.
    auto* field = new TextField;
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setBackgroundColor(Qt::white);
    textFields_.append(field);
    if (configure)
        configure(field);
    if (isViewLoaded())
        build();
    return field;
}

QList<TextField*> AlertController::textFields() const
{
    // Entries whose object has been destroyed are skipped, so the result may be shorter than the
    // number added.
    QList<TextField*> out;
    for (auto& f : textFields_)
        if (f)
            out.append(f);
    return out;
}

QList<AlertAction*> AlertController::actions() const
{
    QList<AlertAction*> out;
    for (auto& a : actions_)
        if (a)
            out.append(a);
    return out;
}

void AlertController::loadView()
{
    auto* v = new View(Screen::mainBounds());
    v->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    setView(v);
    // Any later resize of the dimmed view redoes the whole layout.
    connect(v, &View::frameChanged, this, [this] { build(); });
    build();
}

void AlertController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    const QList<TextField*> fields = textFields();
    // Skipped when an action was already chosen while the alert was coming up, so no keyboard
    // rises on an alert that is leaving.
    if (!fields.isEmpty() && !chosen_)
        fields.first()->becomeFirstResponder();
}

void AlertController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    TextField::endEditing(view());
}

void AlertController::build()
{
    View* root = view();
    // The text fields outlive a rebuild (they hold what the user typed).
    for (auto& f : textFields_)
        if (f)
            f->setParent(nullptr);
    // Deleting these removes the old box, buttons, separators and cancel box; the detached text
    // fields survive it.
    for (View* s : root->subviews())
        delete s;
    buttons_.clear();
    const QRectF b = root->bounds();
    const bool sheet = style_ == Style::ActionSheet;
    // An alert is 270 wide and centred; a sheet spans the screen less 10 on each side.
    const double width = sheet ? b.width() - 20 : 270;
    const double rowH = sheet ? 57 : 44;

    // Each button is recorded in buttons_, and its tap reaches choose through a guard on the
    // action.
    auto makeButton = [this, sheet](AlertAction* a) {
        auto* btn = new Button;
        btn->setTitle(a->title());
        // Destructive actions get red titles and all others the tint colour; a disabled button
        // shows that colour at 35% alpha, and Cancel is bold.
        QColor c = a->style() == AlertAction::Style::Destructive ? Color::rgb(255, 59, 48) : Color::systemTint();
        btn->setTitleColor(c);
        btn->setTitleColor(Color::withAlpha(c, 0.35), Control::Disabled);
        btn->setBackgroundImage(Image::filled(Color::rgb(0, 0, 0, 0.08)), Control::Highlighted);
        btn->setFont(a->style() == AlertAction::Style::Cancel ? Font::bold(sheet ? 20 : 17) : Font::system(sheet ? 20 : 17));
        btn->setEnabled(a->isEnabled());
        btn->addAction(this, Control::TouchUpInside, guard(a, [this, a](Control*) { choose(a); }));
        buttons_.append({a, btn});
        return btn;
    };
    (void)makeButton;

    QList<AlertAction*> main, cancel;
    for (AlertAction* a : actions())
        (a->style() == AlertAction::Style::Cancel ? cancel : main).append(a);

    auto* box = new View;
    box->setBackgroundColor(Color::white(0.97));
    box->setCornerRadius(sheet ? 13 : 13);
    box->setClipsToBounds(true);
    double y = 0;
    // Title and message.
    if (!title_.isEmpty() || !message_.isEmpty()) {
        // The top padding is 14 for a sheet and 20 for an alert. Each non-empty text wraps onto
        // any number of lines and adds its height plus 4, and then 10 or 16 closes the block. If
        // both texts are empty there is no block and y stays 0.
        y += sheet ? 14 : 20;
        auto addText = [&](const QString& text, const QFont& font, const QColor& color) {
            if (text.isEmpty())
                return;
            auto* l = new Label(text);
            l->setFont(font);
            l->setTextColor(color);
            l->setNumberOfLines(0);
            l->setTextAlignment(Qt::AlignHCenter);
            QSizeF s = l->sizeThatFits(QSizeF(width - 32, 0));
            l->setFrame(QRectF(16, y, width - 32, s.height()));
            box->addSubview(l);
            y += s.height() + 4;
        };
        addText(title_, sheet ? Font::bold(13) : Font::bold(17), sheet ? Color::gray() : Color::black());
        addText(message_, Font::system(13), sheet ? Color::gray() : Color::black());
        y += sheet ? 10 : 16;
    }
    if (!sheet) {
        // Only alerts show text fields: each is 28 tall at a 36 step, with 4 more after the last
        // one.
        for (auto& f : textFields_) {
            if (!f)
                continue;
            f->setFrame(QRectF(16, y, width - 32, 28));
            box->addSubview(f);
            f->show();
            y += 36;
        }
        if (!textFields_.isEmpty())
            y += 4;
    }
    auto separator = [&](const QRectF& r) {
        auto* s = new View(r);
        s->setBackgroundColor(Color::rgb(0, 0, 0, 0.15));
        box->addSubview(s);
    };
    QList<AlertAction*> inBox = main;
    // An alert with exactly one main and one cancel action puts Cancel first, on the left.
    // Otherwise the cancel actions follow the main ones. A sheet lists only its main actions here.
    if (!sheet)
        inBox = main.size() == 1 && cancel.size() == 1 ? QList<AlertAction*>{cancel.first(), main.first()} : main + cancel;
    // Example: Delete plus Cancel on an alert gives two 135-wide buttons split by a vertical line;
    // three or more actions are stacked instead.
    const bool sideBySide = !sheet && inBox.size() == 2;
    if (sideBySide) {
        separator(QRectF(0, y, width, 0.5));
        for (int i = 0; i < 2; ++i) {
            Button* btn = makeButton(inBox[i]);
            btn->setFrame(QRectF(i * width / 2, y, width / 2, rowH));
            box->addSubview(btn);
        }
        separator(QRectF(width / 2, y, 0.5, rowH));
        y += rowH;
    } else {
        for (AlertAction* a : inBox) {
            // There is no line above a first button that starts at the very top, which happens
            // when there is no title, message or field.
            if (y > 0)
                separator(QRectF(0, y, width, 0.5));
            Button* btn = makeButton(a);
            btn->setFrame(QRectF(0, y, width, rowH));
            box->addSubview(btn);
            y += rowH;
        }
    }
    if (sheet) {
        // The sheet grows upward from 10 above the bottom edge. Only the first cancel action gets
        // its own white box there, and the main box sits 8 above it.
        double bottom = b.height() - 10;
        if (!cancel.isEmpty()) {
            auto* cbox = new View;
            cbox->setBackgroundColor(Color::white(1.0));
            cbox->setCornerRadius(13);
            cbox->setClipsToBounds(true);
            Button* btn = makeButton(cancel.first());
            btn->setFrame(QRectF(0, 0, width, rowH));
            cbox->addSubview(btn);
            cbox->setFrame(QRectF(10, bottom - rowH, width, rowH));
            root->addSubview(cbox);
            bottom -= rowH + 8;
        }
        box->setFrame(QRectF(10, bottom - y, width, y));
    } else {
        box->setFrame(QRectF((b.width() - width) / 2, (b.height() - y) / 2, width, y));
    }
    root->addSubview(box);
    // A tap on the dimmed area of an action sheet cancels it.
    if (sheet && !cancel.isEmpty()) {
        // The recognizer is put on the root view and chooses the first cancel action, just as that
        // action's button does.
        AlertAction* c = cancel.first();
        new TapRecognizer(root, guard(c, [this, c](const QPointF&) { choose(c); }));
    }
}

void AlertController::choose(AlertAction* action)
{
    // chosen_ is never reset, so every tap after the first, and any tap on a disabled action, is
    // ignored.
    if (chosen_ || !action->isEnabled())
        return;
    chosen_ = true;
    // The handler runs once the alert is gone; the action lives on until then
    // because the alert is deleted only after its dismissal ends. A tap that
    // comes while the alert is still coming up (or its presenter is in
    // another transition) is kept: the kit starts no dismissal during a
    // transition, so this one starts when that has ended.
    afterTransition(guard(action, [this, action] {
        dismissViewController(true, guard(action, [action] { action->run(); }));
    }));
}

Button* AlertController::buttonForAction(const QString& title)
{
    view();
    // Titles are compared exactly; when titles repeat, the first button built wins.
    for (auto& [a, btn] : buttons_)
        if (a && btn && a->title() == title)
            return btn;
    return nullptr;
}

bool AlertController::tapAction(const QString& title)
{
    Button* b = buttonForAction(title);
    if (!b)
        return false;
    // When the tap reaches choose, a disabled action or an earlier choice still makes it do
    // nothing, yet true is returned either way.
    Touch::tap(b);
    return true;
}

AlertController* AlertController::visibleAlert()
{
    auto windows = Window::windows();
    // Windows are walked from the end of Window::windows() backwards, skipping those without a
    // root. The first window whose top presented controller is an alert wins.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        ViewController* root = (*it)->rootViewController();
        if (!root)
            continue;
        if (auto* a = qobject_cast<AlertController*>(root->topPresentedViewController()))
            return a;
    }
    return nullptr;
}

} // namespace kit
