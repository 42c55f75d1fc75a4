/*
 * Wraps a QPlainTextEdit that fills the view and passes text, font, colour and editing state
 * through to it. Its textChanged signal becomes a notification, except while setText is running.
 * The editor is made transparent and given the text colour through its palette, so the view's own
 * background shows through.
 */
#include "platform/ui/TextView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Font.h"

#include <QPalette>
#include <QPlainTextEdit>

namespace kit {

TextView::TextView(QWidget* parent) : View(parent)
{
    edit_ = new QPlainTextEdit(this);
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setFont(Font::system(12));
    edit_->setBackgroundVisible(false);
    edit_->viewport()->setAutoFillBackground(false);
    edit_->setAttribute(Qt::WA_TranslucentBackground);
    edit_->document()->setDocumentMargin(4);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged fires during setPlainText as well, so this flag keeps code-set text from
        // posting.
        if (!settingText_)
            NotificationCenter::defaultCenter().post(QLatin1String(TextDidChangeNotification), this);
    });
    applyStyle();
}

TextView::TextView(const QRectF& frame, QWidget* parent) : TextView(parent) { setFrame(frame); }

QString TextView::text() const { return edit_->toPlainText(); }

void TextView::setText(const QString& text)
{
    // The flag must be set only around the call, or later user edits would post nothing.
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
    // Text and Base are set together so the editor's base stays transparent after each colour
    // change.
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
