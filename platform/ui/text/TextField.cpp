/*
 * Implements TextField as a Control that wraps a frameless QLineEdit, the Editor, which paints the
 * field's placeholder itself. The static current_ holds the field that is first responder.
 * becomeFirstResponder and resignFirstResponder move it, give or clear the editor's focus under
 * the changingFocus_ guard, show or hide the shared keyboard, and then tell the delegate and the
 * action targets, in that order. The editor's event filter turns focus a user gives the editor
 * into becomeFirstResponder and keeps track of the input method's marked text. Each textEdited is
 * turned into a range of accepted_, the last accepted text, and its replacement; the delegate may
 * refuse it, which puts the old text back.
 */
#include "platform/ui/text/TextField.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextView.h"

#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

namespace kit {

namespace {

// The editor draws the field's placeholder itself: while the text is empty,
// editing or not, whatever the alignment (Qt's own placeholder leaves a
// centred field blank once it has the focus).
class Editor : public QLineEdit {
public:
    Editor(TextField* field)
        : QLineEdit(field)
        , field_(field)
    {
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // Painted before the base paint; applyStyle makes the editor's Base transparent, so the
        // placeholder shows through.
        if (field_->isShowingPlaceholder()) {
            QStyleOptionFrame option;
            initStyleOption(&option);
            // Where the editor puts its text (the contents less its margins
            // of 2 and 1 points).
            const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                                .marginsRemoved(textMargins())
                                .adjusted(2, 1, -2, -1);
            QPainter p(this);
            p.setFont(font());
            p.setPen(palette().color(QPalette::PlaceholderText));
            // Elided at the right to fit the text area's width.
            const QString shown = fontMetrics().elidedText(field_->placeholder(), Qt::ElideRight, r.width());
            // visualAlignment mirrors left and right for right-to-left layouts.
            p.drawText(r, int(QStyle::visualAlignment(layoutDirection(), alignment())), shown);
        }
        QLineEdit::paintEvent(e);
    }

private:
    TextField* field_;
};

// What each kind of keyboard lets into the field, typed or pasted.
const QRegularExpression* allowedInput(TextField::KeyboardType type)
{
    // The validator matches the whole string: the decimal pattern takes "12.5" or ".5" but refuses
    // "1.2.3". Email and Default get no pattern, and so no validator.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    static const QRegularExpression decimal(QStringLiteral("[0-9]*[.]?[0-9]*"));
    static const QRegularExpression dialable(QStringLiteral("[0-9+*#]*"));
    switch (type) {
    case TextField::KeyboardType::NumberPad: return &digits;
    case TextField::KeyboardType::DecimalPad: return &decimal;
    case TextField::KeyboardType::PhonePad: return &dialable;
    case TextField::KeyboardType::Email:
    case TextField::KeyboardType::Default: break;
    }
    return nullptr;
}

} // namespace

// A QPointer, so it reads null once the field is destroyed.
QPointer<TextField> TextField::current_;

TextField::TextField(QWidget* parent)
    : Control(parent)
{
    // Registered again by every field; each call stores the same static functions.
    View::setEndEditing(&TextField::endEditing);
    Keyboard::setTypingTarget(&TextField::firstResponderEditor);
    edit_ = new Editor(this);
    edit_->setFrame(false);
    edit_->setFont(Font::system(17));
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Lets eventFilter see the editor's focus and input method events.
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& now) { edited(now); });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        auto* d = delegate_.get();
        // With no delegate, return always ends editing on exit.
        if (!d || d->textFieldShouldReturn(this))
            sendActions(EditingDidEndOnExit);
    });
    applyStyle();
}

TextField::TextField(const QRectF& frame, QWidget* parent)
    : TextField(parent)
{
    setFrame(frame);
}

TextField::~TextField()
{
    // The keyboard comes down only if this field was editing; the delegate and action targets are
    // not told.
    if (current_ == this) {
        current_ = nullptr;
        Keyboard::shared()->hide();
    }
}

QString TextField::text() const { return edit_->text(); }

void TextField::setText(const QString& text)
{
    // Text set in code is not an edit: no delegate question, no change event.
    edit_->setText(text);
    // The next edit is diffed against this text.
    accepted_ = text;
    marked_.clear();
}

QString TextField::placeholder() const { return placeholder_; }

void TextField::setPlaceholder(const QString& text)
{
    placeholder_ = text;
    edit_->update();
}

bool TextField::isShowingPlaceholder() const
{
    // Hidden while a composition is marked, even though the editor's text is still empty.
    return !placeholder_.isEmpty() && edit_->text().isEmpty() && marked_.isEmpty();
}

void TextField::setPlaceholderColor(const QColor& color)
{
    placeholderColor_ = color;
    applyStyle();
}
QFont TextField::font() const { return edit_->font(); }
void TextField::setFont(const QFont& font) { edit_->setFont(font); }

void TextField::setTextColor(const QColor& color)
{
    textColor_ = color;
    applyStyle();
}

void TextField::setBorderStyle(BorderStyle style)
{
    border_ = style;
    // A rounded field with no background colour gets a white one.
    if (style == BorderStyle::RoundedRect && backgroundColor().alpha() == 0)
        setBackgroundColor(Qt::white);
    update();
    // Laid out again because the editor's padding depends on the border.
    layoutSubviews();
}

void TextField::setClearButtonMode(ClearButtonMode mode)
{
    clearMode_ = mode;
    // WhileEditing is re-applied each time editing begins or ends, since both paths call this
    // method.
    edit_->setClearButtonEnabled(mode == ClearButtonMode::Always
                                 || (mode == ClearButtonMode::WhileEditing && isFirstResponder()));
}

void TextField::setKeyboardType(KeyboardType type)
{
    keyboardType_ = type;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::NumberPad:
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::DecimalPad:
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::PhonePad:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::Email:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case KeyboardType::Default:
        break;
    }
    edit_->setInputMethodHints(hints);
    // Text set in code is not checked; what is typed or pasted is.
    const QRegularExpression* allowed = allowedInput(type);
    // Replaces any validator set before; with no pattern the editor takes anything.
    edit_->setValidator(allowed ? new QRegularExpressionValidator(*allowed, edit_) : nullptr);
    // While this field is editing, the panel switches pads at once.
    if (current_ == this)
        Keyboard::shared()->inputChanged();
}

Qt::Alignment TextField::textAlignment() const { return edit_->alignment() & Qt::AlignHorizontal_Mask; }

void TextField::setTextAlignment(Qt::Alignment horizontal)
{
    // Only the horizontal part is taken; text is always centred vertically.
    edit_->setAlignment((horizontal & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

bool TextField::isSecureTextEntry() const { return edit_->echoMode() == QLineEdit::Password; }
void TextField::setSecureTextEntry(bool on) { edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

void TextField::applyStyle()
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, textColor_);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::PlaceholderText, placeholderColor_);
    edit_->setPalette(pal);
}

void TextField::layoutSubviews()
{
    const double pad = border_ == BorderStyle::None ? 0 : 7;
    // A bordered field 200 wide gives an editor at x 7, 186 wide; a width under 14 clamps the
    // editor to 0.
    edit_->setGeometry(QRectF(pad, 0, std::max(0.0, bounds().width() - 2 * pad), bounds().height()).toRect());
}

void TextField::draw(QPainter& p)
{
    if (border_ == BorderStyle::RoundedRect) {
        p.setPen(QPen(QColor(204, 204, 204), 0.5));
        p.setBrush(Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen width, so the 0.5-point line stays inside the bounds.
        p.drawRoundedRect(bounds().adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else if (border_ == BorderStyle::Line) {
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(bounds().adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

bool TextField::becomeFirstResponder()
{
    // Already editing: true, without asking the delegate again.
    if (current_ == this)
        return true;
    if (auto* d = delegate_.get(); d && !d->textFieldShouldBeginEditing(this))
        return false;
    // A text view that was editing ends first.
    if (TextView* view = TextView::firstResponder())
        view->resignFirstResponder();
    // Taken before current_ is cleared; a keyboard already up stays up and is not shown again.
    const bool keyboardUp = current_ != nullptr;
    if (current_) {
        // Moving from one field to another leaves the keyboard up.
        QPointer<TextField> previous = current_;
        current_ = nullptr;
        // The guard keeps eventFilter from treating this focus change as a click.
        previous->changingFocus_ = true;
        previous->edit_->clearFocus();
        previous->changingFocus_ = false;
        previous->setClearButtonMode(previous->clearMode_);
        if (auto* d = previous->delegate_.get())
            d->textFieldDidEndEditing(previous);
        // The delegate may have deleted the previous field.
        if (previous)
            previous->sendActions(EditingDidEnd);
    }
    current_ = this;
    setClearButtonMode(clearMode_);
    // The panel switches to this field's keys before the keyboard shows.
    Keyboard::shared()->inputChanged();
    if (isVisible()) {
        takeFocus();
        if (!keyboardUp)
            Keyboard::shared()->show(window());
    } else {
        // Asked while its screen is still being built: the typing focus and
        // the keyboard come once the field is on screen, in its window.
        awaitingScreen_ = true;
    }
    QPointer<TextField> self = this;
    if (auto* d = delegate_.get())
        d->textFieldDidBeginEditing(this);
    // The delegate may have deleted this field.
    if (self)
        sendActions(EditingDidBegin);
    return true;
}

void TextField::takeFocus()
{
    changingFocus_ = true;
    edit_->setFocus(Qt::OtherFocusReason);
    changingFocus_ = false;
}

void TextField::showEvent(QShowEvent* e)
{
    Control::showEvent(e);
    // Only a field still waiting for its screen and still first responder takes the focus here.
    if (!awaitingScreen_ || current_ != this)
        return;
    awaitingScreen_ = false;
    takeFocus();
    Keyboard::shared()->show(window());
}

bool TextField::resignFirstResponder()
{
    // A field that is not editing answers true and sends nothing.
    if (current_ != this)
        return true;
    current_ = nullptr;
    awaitingScreen_ = false;
    changingFocus_ = true;
    edit_->clearFocus();
    changingFocus_ = false;
    setClearButtonMode(clearMode_);
    Keyboard::shared()->hide();
    QPointer<TextField> self = this;
    if (auto* d = delegate_.get())
        d->textFieldDidEndEditing(this);
    if (self)
        sendActions(EditingDidEnd);
    return true;
}

// Installed as the keyboard's typing target in the constructor.
QWidget* TextField::firstResponderEditor() { return current_ ? current_->edit_ : nullptr; }

void TextField::endEditing(QWidget* view)
{
    TextField* field = current_;
    // Resigns only when the view is the editing field or one of its ancestors; a null view leaves
    // the field editing.
    if (field && view && (field == view || view->isAncestorOf(field)))
        field->resignFirstResponder();
    TextView::endEditing(view);
}

bool TextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::InputMethod) {
        // Composing text: the committed part arrives through textEdited; a
        // change of the marked part alone is reported here.
        auto* ime = static_cast<QInputMethodEvent*>(event);
        const QString before = marked_;
        marked_ = ime->preeditString();
        // Only a change of the marked part alone is reported: the marked text growing from one
        // letter to two sends EditingChanged, while a commit goes through textEdited.
        if (ime->commitString().isEmpty() && ime->replacementLength() == 0 && marked_ != before)
            sendActions(EditingChanged);
    }
    if (watched == edit_ && !changingFocus_) {
        // A click into the editor makes the field first responder. The focus
        // a window hands out by itself when it becomes active again (or a
        // popup closes) is no user's choice: it does not start editing, so a
        // field that stopped editing keeps its keyboard down.
        if (event->type() == QEvent::FocusIn && current_ != this) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus restored by an activated window or a closed popup does not count as the user's
            // choice.
            const bool byUser = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
            // A refusal takes the focus back under the guard, so this filter does not act on that
            // change again.
            if (!byUser || !becomeFirstResponder()) {
                changingFocus_ = true;
                edit_->clearFocus();
                changingFocus_ = false;
            }
        }
    }
    return Control::eventFilter(watched, event);
}

void TextField::edited(const QString& now)
{
    const QString before = accepted_;
    // The edit as a range of the old text and its replacement.
    int prefix = 0;
    // Worked case: "cat" to "cart" gives a prefix of 2 and a suffix of 1, so length 3 - 2 - 1 = 0
    // and replacement "r", an insertion at 2.
    while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix])
        ++prefix;
    int suffix = 0;
    // The bounds keep the suffix from overlapping the prefix: "aa" to "aaa" gives prefix 2, suffix
    // 0, and an insertion of "a" at 2.
    while (suffix < before.size() - prefix && suffix < now.size() - prefix
           && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const int length = int(before.size()) - prefix - suffix;
    const QString replacement = now.mid(prefix, now.size() - prefix - suffix);
    if (auto* d = delegate_.get(); d && !d->textFieldShouldChangeCharacters(this, prefix, length, replacement)) {
        const int cursor = prefix + length;
        // setText does not emit textEdited, so restoring the text does not come back here.
        edit_->setText(before);
        // The cursor goes to the end of the refused range, clamped to the restored text.
        edit_->setCursorPosition(std::min<int>(cursor, int(before.size())));
        return;
    }
    accepted_ = now;
    sendActions(EditingChanged);
}

} // namespace kit
