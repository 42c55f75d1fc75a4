#pragma once

#include "platform/ui/text/TextViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <utility>

class QPlainTextEdit;

namespace kit {

// A multi-line, plain-text input. Every edit by the user posts
// TextDidChangeNotification (object: the text view) on the default
// notification centre and is reported to the delegate; text set in code
// reports nothing, as on the phone. Becoming first responder (in code) raises
// the kit's simulated keyboard, as a text field does, and takes over from a
// text field that was editing; resigning lowers it.
class TextView : public View {
    Q_OBJECT
public:
    static constexpr const char* TextDidChangeNotification = "TextViewTextDidChangeNotification";

    explicit TextView(QWidget* parent = nullptr);
    explicit TextView(const QRectF& frame, QWidget* parent = nullptr);
    ~TextView() override;

    QString text() const;
    virtual void setText(const QString& text);
    QFont font() const;
    virtual void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    virtual void setTextColor(const QColor& color);
    bool isEditable() const;
    void setEditable(bool editable);

    void setDelegate(TextViewDelegate* delegate) { delegate_.set(delegate); }
    TextViewDelegate* delegate() const { return delegate_.get(); }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return current_ == this; }
    static TextView* firstResponder() { return current_; }
    // Ends editing of the first responder if it lies within `view`.
    static void endEditing(QWidget* view);

    // The caret or selection: start and length in characters of text().
    std::pair<int, int> selectedRange() const;
    void setSelectedRange(int location, int length);
    // Scrolls the text so that its last line shows at the bottom.
    void scrollToLastLine();

    // The editor inside (tests type into it).
    QPlainTextEdit* editor() const { return edit_; }

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyle();

    QPlainTextEdit* edit_ = nullptr;
    QColor textColor_ = QColor(Qt::black);
    bool settingText_ = false;
    bool clearingFocus_ = false; // giving back a focus nobody chose
    WeakDelegate<TextViewDelegate> delegate_;
    static QPointer<TextView> current_;
};

} // namespace kit
