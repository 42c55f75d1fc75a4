#pragma once

#include "platform/ui/controls/Label.h"
#include "platform/ui/text/TextView.h"

#include <QPointer>

// A multi-line text view with a grey placeholder at (4, 7), as wide as the
// view less 8, shown exactly while the view holds no text.
class BSPlaceholderTextView : public kit::TextView {
    Q_OBJECT
public:
    explicit BSPlaceholderTextView(QWidget* parent = nullptr);
    explicit BSPlaceholderTextView(const QRectF& frame, QWidget* parent = nullptr);

    QString placeholderText() const { return placeholderText_; }
    void setPlaceholderText(const QString& text);
    QColor placeholderColor() const;
    void setPlaceholderColor(const QColor& color);
    kit::Label* placeholderLabel() const { return placeholderLabel_; }

    void setText(const QString& text) override;
    void setFont(const QFont& font) override;

protected:
    void layoutSubviews() override;

private:
    void textDidChange();

    QString placeholderText_;
    QPointer<kit::Label> placeholderLabel_;
};
