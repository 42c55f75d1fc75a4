/*
 * A plain-text view whose lines come from layoutLines(), a static step shared by measuring and
 * drawing. layoutLines() wraps the text with QTextLayout, keeps at most the allowed number of
 * lines, and cuts or elides the last. measure() and sizeThatFits() turn those lines into a size.
 * visibleLines() fits the count to the current height, and draw() centres the block vertically.
 * Every setter calls update().
 */
#include "platform/ui/Label.h"

#include "platform/ui/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <limits>

namespace kit {

Label::Label(QWidget* parent)
    : View(parent)
    , font_(Font::system(17))
{
    // Labels pass touches through by default.
    setUserInteractionEnabled(false);
}

Label::Label(const QString& text, QWidget* parent)
    : Label(parent)
{
    text_ = text;
}

void Label::setText(const QString& text)
{
    // Skips the repaint when the text is unchanged.
    if (text_ == text)
        return;
    text_ = text;
    update();
}

void Label::setFont(const QFont& font)
{
    font_ = font;
    update();
}

void Label::setTextColor(const QColor& color)
{
    color_ = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment horizontal)
{
    // Only the horizontal bits are kept; vertical placement is always centred by draw().
    align_ = horizontal & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, which means any number of lines.
    lines_ = std::max(0, lines);
    update();
}

void Label::setLineBreakMode(LineBreak mode)
{
    lineBreak_ = mode;
    update();
}

QStringList Label::layoutLines(const QString& raw, const QFont& font, double width, int maxLines, LineBreak mode)
{
    QStringList out;
    if (raw.isEmpty())
        return out;
    QString text = raw;
    // Turns every newline form into a line separator, where QTextLayout breaks; "\r\n" goes first
    // so it counts as one break, not two.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    const bool unbounded = width <= 0;
    // An unbounded width becomes a huge finite width, not a true infinity.
    const double w = unbounded ? std::numeric_limits<double>::max() / 4 : width;
    QTextLayout layout(text, font);
    QTextOption opt;
    // Single-line or unbounded layouts never wrap, so only explicit line breaks make new lines.
    if (maxLines == 1 || unbounded)
        opt.setWrapMode(QTextOption::NoWrap);
    else if (mode == LineBreak::CharWrap)
        opt.setWrapMode(QTextOption::WrapAnywhere);
    else
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(w);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    QFontMetricsF fm(font);
    // Truncated means the layout produced more lines than allowed; the extra lines are dropped
    // below.
    bool truncated = maxLines > 0 && spans.size() > maxLines;
    int count = truncated ? maxLines : int(spans.size());
    for (int i = 0; i < count; ++i) {
        QString s = text.mid(spans[i].first, spans[i].second);
        // The separator that ended a line is not drawn.
        if (s.endsWith(QChar::LineSeparator))
            s.chop(1);
        bool last = i == count - 1;
        // Only the last kept line is shortened, and only when lines were dropped or it is wider
        // than the width.
        if (last && (truncated || (!unbounded && fm.horizontalAdvance(s) > width))) {
            // These modes keep the plain cut text; the clip rectangle in draw() hides any
            // overflow.
            if (mode == LineBreak::Clip || mode == LineBreak::WordWrap || mode == LineBreak::CharWrap) {
                // Cut, no ellipsis.
            } else {
                // The elided text is built from everything that remains, so dropped lines are
                // folded into it with their breaks turned into spaces.
                QString rest = text.mid(spans[i].first);
                rest.replace(QChar::LineSeparator, QLatin1Char(' '));
                Qt::TextElideMode em = mode == LineBreak::TruncateHead ? Qt::ElideLeft
                    : mode == LineBreak::TruncateMiddle                 ? Qt::ElideMiddle
                                                                        : Qt::ElideRight;
                if (truncated || fm.horizontalAdvance(rest) > width)
                    s = fm.elidedText(rest, em, unbounded ? 1e9 : width);
            }
        }
        out << s;
    }
    return out;
}

QSizeF Label::measure(const QString& text, const QFont& font, double width, int maxLines, LineBreak mode)
{
    const QStringList lines = layoutLines(text, font, width, maxLines, mode);
    if (lines.isEmpty())
        return QSizeF(0, 0);
    QFontMetricsF fm(font);
    double w = 0;
    for (const QString& l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    if (width > 0)
        w = std::min(w, width);
    // Height is one line plus the spacing for each further line: with height 20, spacing 23 and 3
    // lines, 20 + 46 = 66.
    return QSizeF(std::ceil(w), std::ceil(fm.height() + fm.lineSpacing() * (lines.size() - 1)));
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    // A single-line label is measured without a width, giving the full length of its one line.
    double width = lines_ == 1 ? 0 : size.width();
    return measure(text_, font_, width, lines_, lineBreak_);
}

QStringList Label::visibleLines() const
{
    QFontMetricsF fm(font_);
    // Counts how many lines fit in the height, at least one: a height of 50 with line height 20
    // and spacing 23 gives (30 / 23) + 1 = 2.
    int fit = std::max(1, int((bounds().height() - fm.height()) / fm.lineSpacing()) + 1);
    int maxLines = lines_ == 0 ? fit : std::min(lines_, fit);
    return layoutLines(text_, font_, bounds().width(), maxLines, lineBreak_);
}

void Label::draw(QPainter& p)
{
    if (text_.isEmpty())
        return;
    const QStringList lines = visibleLines();
    QFontMetricsF fm(font_);
    double total = fm.height() + fm.lineSpacing() * (lines.size() - 1);
    // Centres the block vertically and moves to the first baseline.
    double y = (bounds().height() - total) / 2 + fm.ascent();
    p.setFont(font_);
    p.setPen(color_);
    p.save();
    // Text wider or taller than the bounds is cut at the edges.
    p.setClipRect(bounds(), Qt::IntersectClip);
    for (const QString& line : lines) {
        double lw = fm.horizontalAdvance(line);
        double x = 0;
        if (align_ & Qt::AlignHCenter)
            x = (bounds().width() - lw) / 2;
        else if (align_ & Qt::AlignRight)
            x = bounds().width() - lw;
        p.drawText(QPointF(x, y), line); // plain text drawing: no markup
        y += fm.lineSpacing();
    }
    p.restore();
}

} // namespace kit
