#include "platform/ui/text/TextView.h"

#include "platform/core/data/NotificationCenter.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"

#include <QEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

namespace kit {

QPointer<TextView> TextView::current_;

TextView::TextView(QWidget* parent) : View(parent)
{
    View::setEndEditing(&TextField::endEditing);
    edit_ = new QPlainTextEdit(this);
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setFont(Font::system(12));
    edit_->setBackgroundVisible(false);
    edit_->viewport()->setAutoFillBackground(false);
    edit_->setAttribute(Qt::WA_TranslucentBackground);
    edit_->document()->setDocumentMargin(4);
    edit_->installEventFilter(this);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        if (settingText_)
            return;
        QPointer<TextView> self = this;
        NotificationCenter::defaultCenter().post(QLatin1String(TextDidChangeNotification), this);
        if (self)
            if (auto* d = delegate_.get())
                d->textViewDidChange(this);
    });
    applyStyle();
}

TextView::TextView(const QRectF& frame, QWidget* parent) : TextView(parent) { setFrame(frame); }

TextView::~TextView()
{
    if (current_ == this) {
        current_ = nullptr;
        Keyboard::shared()->hide();
    }
}

bool TextView::becomeFirstResponder()
{
    if (current_ == this)
        return true;
    // One input edits at a time: a text field or another text view ends first.
    if (TextField* field = TextField::firstResponder())
        field->resignFirstResponder();
    if (current_)
        current_->resignFirstResponder();
    current_ = this;
    edit_->setFocus(Qt::OtherFocusReason);
    Keyboard::shared()->show(window());
    if (auto* d = delegate_.get())
        d->textViewDidBeginEditing(this);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (current_ != this)
        return true;
    current_ = nullptr;
    edit_->clearFocus();
    Keyboard::shared()->hide();
    if (auto* d = delegate_.get())
        d->textViewDidEndEditing(this);
    return true;
}

bool TextView::eventFilter(QObject* watched, QEvent* event)
{
    // A tap into an editable text makes it first responder, keyboard and
    // all, once the tap has placed the caret (the focus comes with the press).
    // The focus a window hands out by itself when it becomes active (or a
    // popup closes) is no user's choice: it starts no editing and is given
    // back, so nothing is typed into a text that is not being edited.
    if (watched == edit_ && event->type() == QEvent::FocusIn && current_ != this && !clearingFocus_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
            clearingFocus_ = true;
            edit_->clearFocus();
            clearingFocus_ = false;
        } else if (!edit_->isReadOnly()) {
            QPointer<TextView> self = this;
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self && !self->edit_->isReadOnly())
                        self->becomeFirstResponder();
                },
                Qt::QueuedConnection);
        }
    }
    return View::eventFilter(watched, event);
}

void TextView::endEditing(QWidget* view)
{
    TextView* editing = current_;
    if (editing && view && (editing == view || view->isAncestorOf(editing)))
        editing->resignFirstResponder();
}

std::pair<int, int> TextView::selectedRange() const
{
    const QTextCursor c = edit_->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void TextView::setSelectedRange(int location, int length)
{
    const int size = int(text().size());
    location = std::clamp(location, 0, size);
    QTextCursor c = edit_->textCursor();
    c.setPosition(location);
    c.setPosition(std::clamp(location + std::max(0, length), 0, size), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

void TextView::scrollToLastLine()
{
    QScrollBar* bar = edit_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

QString TextView::text() const { return edit_->toPlainText(); }

void TextView::setText(const QString& text)
{
    settingText_ = true;
    edit_->setPlainText(text);
    settingText_ = false;
}

QFont TextView::font() const { return edit_->font(); }
void TextView::setFont(const QFont& font) { edit_->setFont(font); }

void TextView::setTextColor(const QColor& color)
{
    textColor_ = color;
    applyStyle();
}

bool TextView::isEditable() const { return !edit_->isReadOnly(); }
void TextView::setEditable(bool editable) { edit_->setReadOnly(!editable); }

void TextView::applyStyle()
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, textColor_);
    pal.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(pal);
}

void TextView::layoutSubviews()
{
    edit_->setGeometry(bounds().toRect());
    // Views added later (a placeholder) stay above the editor.
    edit_->lower();
}

} // namespace kit
