#pragma once

#include "platform/ui/View.h"

#include <QColor>
#include <QFont>

class QPlainTextEdit;

namespace kit {

// A multi-line, plain-text input. Every edit by the user posts
// TextDidChangeNotification (object: the text view) on the default
// notification centre; text set in code posts nothing, as on the phone.
class TextView : public View {
    Q_OBJECT
public:
    static constexpr const char* TextDidChangeNotification = "TextViewTextDidChangeNotification";

    explicit TextView(QWidget* parent = nullptr);
    explicit TextView(const QRectF& frame, QWidget* parent = nullptr);

    QString text() const;
    virtual void setText(const QString& text);
    QFont font() const;
    virtual void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    virtual void setTextColor(const QColor& color);
    bool isEditable() const;
    void setEditable(bool editable);

    // The editor inside (tests type into it).
    QPlainTextEdit* editor() const { return edit_; }

protected:
    void layoutSubviews() override;

private:
    void applyStyle();

    QPlainTextEdit* edit_ = nullptr;
    QColor textColor_ = QColor(Qt::black);
    bool settingText_ = false;
};

} // namespace kit
