#pragma once

#include "platform/ui/view/View.h"

#include <QFont>
#include <QStringList>

#include <memory>

namespace kit {

// Plain text: whatever the text holds is drawn as it stands (never read as
// markup). Lines: 1 by default, 0 for as many as the text needs; the text
// sits vertically centred in the label. Takes no touches unless switched on.
//
// A label lays its text out (shaping, wrapping, measuring) once per text,
// font and width and keeps that layout: sizing it and painting it again use
// what was laid out, so a repaint draws the glyphs without shaping the text
// anew.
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

    // Times this process has laid text out (shaped and wrapped it), for
    // tests that check a label is not laid out again.
    static quint64 layoutCount();

    // Text laid out in lines: what each line shows, its advance, and how it
    // is drawn. Shared and never changed once made.
    struct Layout;

protected:
    void draw(QPainter& painter) override;

private:
    // The layout of text, made or one of the latest made.
    static std::shared_ptr<const Layout> lay(const QString& text, const QFont& font, double width, int maxLines,
                                             LineBreak mode);
    static std::shared_ptr<const Layout> make(const QString& text, const QFont& font, double width, int maxLines,
                                              LineBreak mode);
    // The text laid out within width in at most maxLines lines (the last
    // layout when it comes out the same).
    std::shared_ptr<const Layout> laidOut(double width, int maxLines) const;
    int linesThatFit() const;
    void forgetLayout();

    mutable std::shared_ptr<const Layout> layout_;
    QString text_;
    QFont font_;
    QColor color_ = QColor(0, 0, 0);
    Qt::Alignment align_ = Qt::AlignLeft;
    int lines_ = 1;
    LineBreak lineBreak_ = LineBreak::TruncateTail;
};

} // namespace kit
