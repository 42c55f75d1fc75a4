#include "platform/ui/controls/Label.h"

#include "platform/ui/graphics/EmojiImages.h"
#include "platform/ui/graphics/Font.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <limits>

namespace kit {

Label::Label(QWidget* parent)
    : View(parent)
    , font_(Font::system(17))
{
    setUserInteractionEnabled(false);
}

Label::Label(const QString& text, QWidget* parent)
    : Label(parent)
{
    text_ = text;
}

void Label::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    forgetLayout();
    update();
}

void Label::setFont(const QFont& font)
{
    font_ = font;
    forgetLayout();
    update();
}

void Label::setTextColor(const QColor& color)
{
    color_ = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment horizontal)
{
    align_ = horizontal & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    lines_ = std::max(0, lines);
    forgetLayout();
    update();
}

void Label::setLineBreakMode(LineBreak mode)
{
    lineBreak_ = mode;
    forgetLayout();
    update();
}

namespace {

// Text shaped and broken into lines. Each emoji in it stands in the shaped
// text as a character of the main font that wraps as an emoji does, widened
// to the emoji's advance and drawn invisibly; the emoji itself is drawn over
// it from a kept picture (see EmojiImages), so the text engine never decodes
// a colour glyph here.
struct Shaped {
    struct Emoji {
        int start = 0; // in the text
        QString text;
    };
    QTextLayout layout;
    QList<Emoji> emoji; // in the order of the text
};

} // namespace

struct Label::Layout {
    struct Line {
        QString text;
        double advance = 0;
        std::shared_ptr<Shaped> shaped; // the shaped text the line is drawn from
        int index = 0;                  // its line there
    };
    QList<Line> lines;
    double width = 0; // laid out within (<= 0: unbounded)
    int maxLines = 0;
    bool complete = true; // nothing cut off or elided

    // Whether laying the same text out within w in at most max lines comes
    // out as this: wrapping is greedy, so lines that all fit a narrower
    // width break there in the same places.
    bool sameWithin(double w, int max) const
    {
        if (w == width && max == maxLines)
            return true;
        if (!complete || (max > 0 && lines.size() > max))
            return false;
        if (w <= 0 || (width > 0 && width < w))
            return w <= 0 && width <= 0;
        for (const Line& line : lines)
            if (line.advance > w)
                return false;
        return true;
    }
};

namespace {

quint64 g_layouts = 0;

// What stands for an emoji in the shaped text: an ideograph (it breaks
// lines as an emoji does), then selectors that draw nothing, so the text
// keeps its length and every index in it stays.
constexpr char16_t kEmojiStandIn = 0x4E00;
constexpr char16_t kEmojiStandInRest = 0xFE00;

std::shared_ptr<Shaped> shape(const QString& text, const QFont& font, QTextOption::WrapMode wrap, double width)
{
    ++g_layouts;
    auto shaped = std::make_shared<Shaped>();
    QTextLayout* layout = &shaped->layout;
    const QList<EmojiImages::Run> runs = EmojiImages::find(text);
    if (runs.isEmpty()) {
        layout->setText(text);
    } else {
        QString standIn = text;
        QList<QTextLayout::FormatRange> formats;
        const double standInAdvance = QFontMetricsF(font).horizontalAdvance(QChar(kEmojiStandIn));
        for (const EmojiImages::Run& run : runs) {
            const QString emoji = text.mid(run.start, run.length);
            shaped->emoji.append({run.start, emoji});
            standIn[run.start] = QChar(kEmojiStandIn);
            for (int i = 1; i < run.length; ++i)
                standIn[run.start + i] = QChar(kEmojiStandInRest);
            QTextCharFormat f;
            f.setForeground(Qt::transparent);
            f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            f.setFontLetterSpacing(EmojiImages::advance(emoji, font) - standInAdvance);
            // On the ideograph alone: the text engine widens each cluster of
            // a range, and the selectors after it count as clusters of their own.
            formats.append({run.start, 1, f});
        }
        layout->setText(standIn);
        layout->setFormats(formats);
    }
    layout->setFont(font);
    // Keep the glyphs: drawing the layout later shapes nothing again.
    layout->setCacheEnabled(true);
    QTextOption opt;
    opt.setWrapMode(wrap);
    layout->setTextOption(opt);
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
    }
    layout->endLayout();
    return shaped;
}

} // namespace

namespace {

// The latest layouts made, so a row measured in one cell and shown in
// another (a list reusing its cells) is laid out once.
struct RecentLayouts {
    static constexpr int kSize = 64;
    QHash<QString, std::shared_ptr<const Label::Layout>> byKey;
    QList<QString> order; // oldest first

    static QString keyOf(const QString& text, const QFont& font, double width, int maxLines, Label::LineBreak mode)
    {
        return QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f")
                   .arg(font.key(), QString::number(width, 'g', 17), QString::number(maxLines),
                        QString::number(int(mode)))
            + text;
    }
    void keep(const QString& key, const std::shared_ptr<const Label::Layout>& layout)
    {
        if (byKey.size() >= kSize && !order.isEmpty())
            byKey.remove(order.takeFirst());
        byKey.insert(key, layout);
        order.append(key);
    }
};

RecentLayouts& recent()
{
    static RecentLayouts r;
    return r;
}

} // namespace

std::shared_ptr<const Label::Layout> Label::lay(const QString& text, const QFont& font, double width, int maxLines,
                                                LineBreak mode)
{
    if (text.isEmpty())
        return make(text, font, width, maxLines, mode);
    RecentLayouts& r = recent();
    const QString key = RecentLayouts::keyOf(text, font, width, maxLines, mode);
    if (auto found = r.byKey.value(key))
        return found;
    auto made = make(text, font, width, maxLines, mode);
    r.keep(key, made);
    return made;
}

std::shared_ptr<const Label::Layout> Label::make(const QString& raw, const QFont& font, double width, int maxLines,
                                                 LineBreak mode)
{
    auto out = std::make_shared<Layout>();
    out->width = width;
    out->maxLines = maxLines;
    if (raw.isEmpty())
        return out;
    QString text = raw;
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    const bool unbounded = width <= 0;
    const double w = unbounded ? std::numeric_limits<double>::max() / 4 : width;
    const QTextOption::WrapMode wrap = maxLines == 1 || unbounded ? QTextOption::NoWrap
        : mode == LineBreak::CharWrap                             ? QTextOption::WrapAnywhere
                                                                  : QTextOption::WrapAtWordBoundaryOrAnywhere;
    const std::shared_ptr<Shaped> shaped = shape(text, font, wrap, w);
    const QTextLayout* layout = &shaped->layout;
    const bool truncated = maxLines > 0 && layout->lineCount() > maxLines;
    const int count = truncated ? maxLines : layout->lineCount();
    for (int i = 0; i < count; ++i) {
        const QTextLine tl = layout->lineAt(i);
        Layout::Line line{text.mid(tl.textStart(), tl.textLength()), tl.horizontalAdvance(), shaped, i};
        if (line.text.endsWith(QChar::LineSeparator))
            line.text.chop(1);
        const bool last = i == count - 1;
        if (last && (truncated || (!unbounded && line.advance > width))) {
            out->complete = false;
            if (mode == LineBreak::Clip || mode == LineBreak::WordWrap || mode == LineBreak::CharWrap) {
                // Cut, no ellipsis.
            } else {
                QFontMetricsF fm(font);
                QString rest = text.mid(tl.textStart());
                rest.replace(QChar::LineSeparator, QLatin1Char(' '));
                Qt::TextElideMode em = mode == LineBreak::TruncateHead ? Qt::ElideLeft
                    : mode == LineBreak::TruncateMiddle                 ? Qt::ElideMiddle
                                                                        : Qt::ElideRight;
                if (truncated || fm.horizontalAdvance(rest) > width) {
                    const QString elided = fm.elidedText(rest, em, unbounded ? 1e9 : width);
                    const auto one = shape(elided, font, QTextOption::NoWrap, std::numeric_limits<double>::max() / 4);
                    const QTextLayout& oneLayout = one->layout;
                    line = {elided, oneLayout.lineCount() ? oneLayout.lineAt(0).horizontalAdvance() : 0.0, one, 0};
                }
            }
        }
        out->lines.append(line);
    }
    return out;
}

quint64 Label::layoutCount() { return g_layouts; }

QStringList Label::layoutLines(const QString& text, const QFont& font, double width, int maxLines, LineBreak mode)
{
    QStringList out;
    for (const Layout::Line& line : lay(text, font, width, maxLines, mode)->lines)
        out << line.text;
    return out;
}

namespace {

QSizeF sizeOf(const QList<Label::Layout::Line>& lines, const QFont& font, double width)
{
    if (lines.isEmpty())
        return QSizeF(0, 0);
    QFontMetricsF fm(font);
    double w = 0;
    for (const auto& l : lines)
        w = std::max(w, l.advance);
    if (width > 0)
        w = std::min(w, width);
    return QSizeF(std::ceil(w), std::ceil(fm.height() + fm.lineSpacing() * (lines.size() - 1)));
}

} // namespace

QSizeF Label::measure(const QString& text, const QFont& font, double width, int maxLines, LineBreak mode)
{
    return sizeOf(lay(text, font, width, maxLines, mode)->lines, font, width);
}

std::shared_ptr<const Label::Layout> Label::laidOut(double width, int maxLines) const
{
    if (!layout_ || !layout_->sameWithin(width, maxLines))
        layout_ = lay(text_, font_, width, maxLines, lineBreak_);
    return layout_;
}

void Label::forgetLayout() { layout_.reset(); }

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    double width = lines_ == 1 ? 0 : size.width();
    return sizeOf(laidOut(width, lines_)->lines, font_, width);
}

int Label::linesThatFit() const
{
    QFontMetricsF fm(font_);
    int fit = std::max(1, int((bounds().height() - fm.height()) / fm.lineSpacing()) + 1);
    return lines_ == 0 ? fit : std::min(lines_, fit);
}

QStringList Label::visibleLines() const
{
    QStringList out;
    for (const Layout::Line& line : laidOut(bounds().width(), linesThatFit())->lines)
        out << line.text;
    return out;
}

void Label::draw(QPainter& p)
{
    if (text_.isEmpty())
        return;
    const std::shared_ptr<const Layout> laid = laidOut(bounds().width(), linesThatFit());
    QFontMetricsF fm(font_);
    double total = fm.height() + fm.lineSpacing() * (laid->lines.size() - 1);
    double y = (bounds().height() - total) / 2 + fm.ascent();
    p.setFont(font_);
    p.setPen(color_);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.save();
    p.setClipRect(bounds(), Qt::IntersectClip);
    for (const Layout::Line& line : laid->lines) {
        double x = 0;
        if (align_ & Qt::AlignHCenter)
            x = (bounds().width() - line.advance) / 2;
        else if (align_ & Qt::AlignRight)
            x = bounds().width() - line.advance;
        // The glyphs as shaped, their baseline at y: plain text, no markup.
        const QTextLine tl = line.shaped->layout.lineAt(line.index);
        const QPointF origin(x - tl.x(), y - tl.y() - tl.ascent());
        tl.draw(&p, origin);
        for (const Shaped::Emoji& emoji : line.shaped->emoji) {
            if (emoji.start < tl.textStart() || emoji.start >= tl.textStart() + tl.textLength())
                continue;
            const EmojiImages::Picture picture = EmojiImages::picture(emoji.text, font_, color_, dpr);
            QPointF at(origin.x() + tl.cursorToX(emoji.start), y);
            // On the pixel the text engine would put the glyph at: the
            // column it starts in, the row nearest its baseline.
            const QTransform device = p.deviceTransform();
            if (device.type() <= QTransform::TxScale) {
                const QPointF d = device.map(at);
                at = device.inverted().map(QPointF(std::floor(d.x()), std::round(d.y())));
            }
            p.drawImage(at - picture.origin, picture.image);
        }
        y += fm.lineSpacing();
    }
    p.restore();
}

} // namespace kit
