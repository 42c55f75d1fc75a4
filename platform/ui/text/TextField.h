#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/text/TextFieldDelegate.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QFont>
#include <QPointer>

class QLineEdit;

namespace kit {

// A one-line text input. Typing comes from the real keyboard (Qt key
// events); becoming first responder raises the kit's simulated keyboard and
// resigning lowers it. Every edit is shown to the delegate first, which may
// refuse it; accepted edits send EditingChanged. Beginning and ending send
// EditingDidBegin and EditingDidEnd, the return key EditingDidEndOnExit.
class TextField : public Control {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, RoundedRect };
    enum class ClearButtonMode { Never, WhileEditing, Always };
    enum class ReturnKey { Default, Go, Search, Send, Done, Next };
    // The kind of keyboard the field asks for: the simulated keyboard shows
    // its keys (a pad of digits for the number, decimal and phone pads), and
    // what the real keyboard types or a paste brings is held to it: digits
    // only on a number pad, digits and one point on a decimal pad, digits
    // and + * # on a phone pad. Text set in code is taken as it is.
    enum class KeyboardType { Default, NumberPad, DecimalPad, PhonePad, Email };

    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QRectF& frame, QWidget* parent = nullptr);
    ~TextField() override;

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    void setPlaceholder(const QString& text);
    // The placeholder shows while the field holds no text, typed or being
    // composed, also while editing.
    bool isShowingPlaceholder() const;
    // The placeholder's colour (a light grey unless set).
    QColor placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const QColor& color);
    QFont font() const;
    void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    void setBorderStyle(BorderStyle style);
    void setClearButtonMode(ClearButtonMode mode);
    void setReturnKey(ReturnKey key) { returnKey_ = key; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type);
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment horizontal);
    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool on);

    void setDelegate(TextFieldDelegate* delegate) { delegate_.set(delegate); }
    TextFieldDelegate* delegate() const { return delegate_.get(); }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return current_ == this; }
    static TextField* firstResponder() { return current_; }
    // The editor of the first responder, where the keyboard panel's keys go.
    static QWidget* firstResponderEditor();
    // Ends editing of the first responder (a text view too) if it lies within `view`.
    static void endEditing(QWidget* view);

    // Text an input method is still composing ("marked"): shown in the
    // editor but not yet part of text(). Each change of it sends
    // EditingChanged too, so a handler can tell composing from committing.
    bool hasMarkedText() const { return !marked_.isEmpty(); }

    // The editor inside (tests type into it).
    QLineEdit* editor() const { return edit_; }

protected:
    void layoutSubviews() override;
    void showEvent(QShowEvent* e) override;
    void draw(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& now);
    void takeFocus();
    void applyStyle();

    QLineEdit* edit_ = nullptr;
    QString accepted_;
    QString placeholder_;
    QString marked_;
    QColor textColor_ = QColor(Qt::black);
    QColor placeholderColor_ = QColor(199, 199, 205);
    BorderStyle border_ = BorderStyle::None;
    ClearButtonMode clearMode_ = ClearButtonMode::Never;
    ReturnKey returnKey_ = ReturnKey::Default;
    KeyboardType keyboardType_ = KeyboardType::Default;
    WeakDelegate<TextFieldDelegate> delegate_;
    bool changingFocus_ = false;
    bool awaitingScreen_ = false;
    static QPointer<TextField> current_;
};

} // namespace kit
