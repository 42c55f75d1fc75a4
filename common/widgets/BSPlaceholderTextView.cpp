/*
 * A text view overlaid by a grey, wrapping placeholder label. The label is hidden whenever the
 * view has text, checked after every text-change notification and after setText, and it is resized
 * to the view's width on each layout.
 */
#include "common/widgets/BSPlaceholderTextView.h"

#include "platform/core/data/NotificationCenter.h"
#include "platform/ui/graphics/Font.h"

BSPlaceholderTextView::BSPlaceholderTextView(QWidget* parent) : kit::TextView(parent)
{
    // The label starts with zero size at (4, 7) and only layoutSubviews gives it a size; it
    // ignores touches so that taps reach the text view.
    auto* label = new kit::Label;
    label->setFrame(QRectF(4, 7, 0, 0));
    label->setTextColor(Qt::gray);
    label->setNumberOfLines(0);
    label->setFont(kit::Font::system(14));
    label->setUserInteractionEnabled(false);
    addSubview(label);
    placeholderLabel_ = label;
    // Every text view's change is heard, as on the phone; the label looks at
    // this view's own text. The observer goes with this view.
    kit::NotificationCenter::defaultCenter().observe(QLatin1String(TextDidChangeNotification), this,
                                                     [this](const kit::Notification&) { textDidChange(); });
}

BSPlaceholderTextView::BSPlaceholderTextView(const QRectF& frame, QWidget* parent)
    : BSPlaceholderTextView(parent)
{
    setFrame(frame);
}

void BSPlaceholderTextView::setPlaceholderText(const QString& text)
{
    placeholderText_ = text;
    placeholderLabel_->setText(text);
    setNeedsLayout();
}

QColor BSPlaceholderTextView::placeholderColor() const { return placeholderLabel_->textColor(); }

void BSPlaceholderTextView::setPlaceholderColor(const QColor& color)
{
    placeholderLabel_->setTextColor(color);
    setNeedsLayout();
}

// Text set in code updates the placeholder at once.
void BSPlaceholderTextView::setText(const QString& text)
{
    kit::TextView::setText(text);
    textDidChange();
}

void BSPlaceholderTextView::setFont(const QFont& font)
{
    kit::TextView::setFont(font);
    placeholderLabel_->setFont(font);
    setNeedsLayout();
}

void BSPlaceholderTextView::textDidChange() { placeholderLabel_->setViewHidden(!text().isEmpty()); }

void BSPlaceholderTextView::layoutSubviews()
{
    kit::TextView::layoutSubviews();
    const QRectF f = placeholderLabel_->frame();
    // The label is inset on both sides by its own x, so a 300-wide view gives a 292-wide label;
    // its height is what it needs to wrap its text at that width.
    const double width = qMax(0.0, bounds().width() - 2 * f.x());
    const QSizeF fit = placeholderLabel_->sizeThatFits(QSizeF(width, 0));
    placeholderLabel_->setFrame(QRectF(f.x(), f.y(), width, fit.height()));
    placeholderLabel_->raise();
}
