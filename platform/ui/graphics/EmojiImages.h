#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace kit {

// Colour emoji drawn from pictures made once. A colour emoji's glyph is a
// compressed picture inside the font, and the text engine decodes it again
// for every text that shapes or draws it; text drawn through here finds each
// emoji (a pictograph with its modifiers, a flag, a joined sequence) and
// draws it from a picture kept per emoji, font, colour and pixel ratio. The
// latest kKept pictures and advances are kept; older ones are made again
// when next asked for.
class EmojiImages {
public:
    static constexpr int kKept = 256;

    // An emoji in a text: where it starts and how many UTF-16 units it takes.
    struct Run {
        int start = 0;
        int length = 0;
    };
    // The emoji of a text, in order.
    static QList<Run> find(const QString& text);

    // How far the emoji advances the pen in this font, as the text engine
    // lays it out.
    static double advance(const QString& emoji, const QFont& font);

    // The emoji drawn: its picture and where its baseline's start lies in it
    // (in points).
    struct Picture {
        QImage image; // carries the pixel ratio it was drawn for
        QPointF origin;
    };
    static Picture picture(const QString& emoji, const QFont& font, const QColor& color, qreal pixelRatio);

    // Times an emoji was drawn into a picture or measured, for tests that
    // check a picture is reused.
    static quint64 renderCount();
    // Pictures kept now.
    static int keptCount();
};

} // namespace kit
