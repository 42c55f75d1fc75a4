#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QStringList>

namespace kit {

// Plain text: whatever the text holds is drawn as it stands (never read as
// markup). Lines: 1 by default, 0 for as many as the text needs; the text
// sits vertically centred in the label. Takes no touches unless switched on.
class Label : public View {
    Q_OBJECT
public:
    enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor textColor() const { return color_; }
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const { return align_; }
    void setTextAlignment(Qt::Alignment horizontal);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    void setLineBreakMode(LineBreak mode);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    // The lines as drawn in the current bounds (after wrapping and truncation).
    QStringList visibleLines() const;

    // Size of text laid out within `width` (<= 0: unbounded), at most
    // `maxLines` lines (0: any number), rounded up to whole points.
    static QSizeF measure(const QString& text, const QFont& font, double width = 0, int maxLines = 0,
                          LineBreak mode = LineBreak::WordWrap);
    static QStringList layoutLines(const QString& text, const QFont& font, double width, int maxLines,
                                   LineBreak mode);

protected:
    void draw(QPainter& painter) override;

private:
    QString text_;
    QFont font_;
    QColor color_ = QColor(0, 0, 0);
    Qt::Alignment align_ = Qt::AlignLeft;
    int lines_ = 1;
    LineBreak lineBreak_ = LineBreak::TruncateTail;
};

} // namespace kit
