#include "platform/ui/graphics/EmojiImages.h"

#include <QCache>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace kit {

namespace {

quint64 g_renders = 0;

bool isPictograph(char32_t c) { return c >= 0x1F000 && c <= 0x1FAFF; }
bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool isSkinTone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool isTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }
// Symbols of the first plane that the emoji selector turns into emoji (a
// heart, a sun); without it they stay text.
bool isSymbol(char32_t c) { return (c >= 0x2190 && c <= 0x2BFF) || c == 0x203C || c == 0x2049; }
constexpr char32_t kEmojiSelector = 0xFE0F;
constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kKeycap = 0x20E3;

// The code point at i and its length in UTF-16 units (0 at the end).
char32_t at(const QString& s, int i, int* units)
{
    if (i >= s.size()) {
        *units = 0;
        return 0;
    }
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

// Whether an emoji starts at i: a pictograph, or a symbol the selector
// follows.
bool startsEmoji(const QString& s, int i, char32_t c, int units)
{
    if (isPictograph(c))
        return true;
    int next = 0;
    return isSymbol(c) && at(s, i + units, &next) == kEmojiSelector;
}

// The end of the emoji starting at i.
int emojiEnd(const QString& s, int i)
{
    int units = 0;
    const char32_t first = at(s, i, &units);
    int end = i + units;
    if (isRegionalIndicator(first)) {
        // A flag is a pair.
        int n = 0;
        if (isRegionalIndicator(at(s, end, &n)))
            end += n;
        return end;
    }
    for (;;) {
        int n = 0;
        const char32_t c = at(s, end, &n);
        if (n == 0)
            return end;
        if (c == kEmojiSelector || isSkinTone(c) || isTag(c) || c == kKeycap) {
            end += n;
            continue;
        }
        if (c == kJoiner) {
            int m = 0;
            const char32_t joined = at(s, end + n, &m);
            if (m > 0 && startsEmoji(s, end + n, joined, m)) {
                end += n + m;
                continue;
            }
        }
        return end;
    }
}

// A layout of the emoji alone, on one line.
void layOut(QTextLayout& layout)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
}

QString keyOf(const QString& emoji, const QFont& font) { return font.key() + QChar(0x1f) + emoji; }

QCache<QString, double>& advances()
{
    static QCache<QString, double> kept(EmojiImages::kKept);
    return kept;
}

QCache<QString, EmojiImages::Picture>& pictures()
{
    static QCache<QString, EmojiImages::Picture> kept(EmojiImages::kKept);
    return kept;
}

} // namespace

QList<EmojiImages::Run> EmojiImages::find(const QString& text)
{
    QList<Run> out;
    for (int i = 0; i < text.size();) {
        int units = 0;
        const char32_t c = at(text, i, &units);
        if (startsEmoji(text, i, c, units)) {
            const int end = emojiEnd(text, i);
            out.append({i, end - i});
            i = end;
        } else {
            i += units;
        }
    }
    return out;
}

double EmojiImages::advance(const QString& emoji, const QFont& font)
{
    const QString key = keyOf(emoji, font);
    if (const double* kept = advances().object(key))
        return *kept;
    ++g_renders;
    QTextLayout layout(emoji, font);
    layOut(layout);
    const double a = layout.lineCount() ? layout.lineAt(0).horizontalAdvance() : 0.0;
    advances().insert(key, new double(a));
    return a;
}

EmojiImages::Picture EmojiImages::picture(const QString& emoji, const QFont& font, const QColor& color,
                                          qreal pixelRatio)
{
    const qreal dpr = std::max<qreal>(1, pixelRatio);
    const QString key = keyOf(emoji, font) + QChar(0x1f) + QString::number(color.rgba(), 16) + QChar(0x1f)
        + QString::number(dpr);
    if (const Picture* kept = pictures().object(key))
        return *kept;
    ++g_renders;
    QTextLayout layout(emoji, font);
    layOut(layout);
    Picture made;
    if (layout.lineCount() == 0)
        return made;
    const QTextLine line = layout.lineAt(0);
    // A margin around the line's box, for a glyph reaching past its advance
    // or its ascent.
    const double margin = std::ceil((line.ascent() + line.descent()) / 4);
    const QSizeF size(line.horizontalAdvance() + 2 * margin, line.ascent() + line.descent() + 2 * margin);
    made.image = QImage(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
                        QImage::Format_ARGB32_Premultiplied);
    made.image.setDevicePixelRatio(dpr);
    made.image.fill(Qt::transparent);
    QPainter p(&made.image);
    p.setPen(color);
    // The glyph's origin on a whole pixel, as the text engine draws it.
    const double baseline = std::ceil(margin + line.ascent());
    line.draw(&p, QPointF(margin - line.x(), baseline - line.ascent() - line.y()));
    p.end();
    made.origin = QPointF(margin, baseline);
    pictures().insert(key, new Picture(made));
    return made;
}

quint64 EmojiImages::renderCount() { return g_renders; }

int EmojiImages::keptCount() { return int(pictures().size()); }

} // namespace kit
