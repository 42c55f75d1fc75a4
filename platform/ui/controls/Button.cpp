/*
 * Draws a button from four per-state maps (title, title colour, image, background), each lookup
 * falling back to the Normal entry when the exact state has none. place() is the one layout
 * routine: it bounds the image to the content rect (bounds less content insets), gives the title
 * the width that is left, and aligns the pair horizontally. titleRect and imageRect both call it,
 * and draw paints through them. Every setter calls update() so the next paint shows the change.
 */
#include "platform/ui/controls/Button.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace kit {

Button::Button(QWidget* parent)
    : Button(Type::Custom, parent)
{
}

Button::Button(Type type, QWidget* parent)
    : Control(parent)
    , type_(type)
    , font_(Font::system(15))
{
}

// Looks up the exact state bits first, then Normal, then the fallback. Keys must match the
// combined bits: with entries only for Normal and Highlighted, state Highlighted|Selected (5) gets
// the Normal value.
template <typename T>
T Button::resolve(const QMap<unsigned, T>& map, unsigned state, const T& fallback)
{
    auto it = map.constFind(state);
    if (it != map.constEnd())
        return *it;
    it = map.constFind(Normal);
    return it != map.constEnd() ? *it : fallback;
}

void Button::setTitle(const QString& title, unsigned state)
{
    // A null title removes the state's entry so it falls back to Normal again; an empty but
    // non-null string is stored and hides the Normal title in that state.
    if (title.isNull())
        titles_.remove(state);
    else
        titles_.insert(state, title);
    update();
}

QString Button::title(unsigned state) const { return resolve(titles_, state); }

void Button::setTitleColor(const QColor& color, unsigned state)
{
    // An invalid colour clears the entry, the same way a null title or null image does.
    if (color.isValid())
        titleColors_.insert(state, color);
    else
        titleColors_.remove(state);
    update();
}

QColor Button::titleColor(unsigned state) const
{
    // An explicit colour wins. Otherwise a System button derives its colour from the tint, and
    // Disabled is tested before Highlighted, so Disabled|Highlighted gets alpha 0.35. A Custom
    // button defaults to white.
    QColor c = resolve(titleColors_, state);
    if (c.isValid())
        return c;
    if (type_ == Type::System) {
        QColor t = tintColor();
        if (state & Disabled)
            return Color::withAlpha(t, 0.35);
        if (state & Highlighted)
            return Color::withAlpha(t, 0.2);
        return t;
    }
    return QColor(255, 255, 255);
}

void Button::setImage(const Image& image, unsigned state)
{
    if (image.isNull())
        images_.remove(state);
    else
        images_.insert(state, image);
    update();
}

Image Button::image(unsigned state) const { return resolve(images_, state); }

void Button::setBackgroundImage(const Image& image, unsigned state)
{
    if (image.isNull())
        backgrounds_.remove(state);
    else
        backgrounds_.insert(state, image);
    update();
}

Image Button::backgroundImage(unsigned state) const { return resolve(backgrounds_, state); }

QString Button::currentTitle() const { return title(state()); }
QColor Button::currentTitleColor() const { return titleColor(state()); }
Image Button::currentImage() const { return image(state()); }
Image Button::currentBackgroundImage() const { return backgroundImage(state()); }

void Button::setFont(const QFont& font)
{
    font_ = font;
    update();
}

void Button::setContentEdgeInsets(const QMarginsF& insets)
{
    contentInsets_ = insets;
    update();
}

void Button::setContentHorizontalAlignment(HorizontalAlignment a)
{
    hAlign_ = a;
    update();
}

QSizeF Button::titleSize() const
{
    const QString t = currentTitle();
    if (t.isEmpty())
        return {};
    // The default cached size is invalid, so the first call always measures. The cache is reused
    // only while both text and font are unchanged.
    if (measured_.size.isValid() && measured_.title == t && measured_.font == font_)
        return measured_.size;
    QFontMetricsF fm(font_);
    // Both dimensions are rounded up, so the title rect is never narrower than the text's measured
    // advance.
    measured_ = {t, font_, QSizeF(std::ceil(fm.horizontalAdvance(t)), std::ceil(fm.height()))};
    return measured_.size;
}

QSizeF Button::imageSize() const { return currentImage().size(); }

QRectF Button::contentRect() const { return bounds().marginsRemoved(contentInsets_); }

void Button::place(QRectF* imageOut, QRectF* titleOut) const
{
    QRectF c = contentRect();
    QSizeF is = imageSize();
    QSizeF ts = titleSize();
    // The image keeps its size as far as the content allows; the title takes
    // what is left.
    is = is.boundedTo(c.size().expandedTo(QSizeF(0, 0)));
    double titleRoom = std::max(0.0, c.width() - is.width());
    ts.setWidth(std::min(ts.width(), titleRoom));
    ts.setHeight(std::min(ts.height(), c.height()));
    double total = is.width() + ts.width();
    double x;
    // Fill takes the default branch and centres. Example: content from 0 to 100 wide with image
    // plus title totalling 70 gives x = 15.
    switch (hAlign_) {
    case HorizontalAlignment::Left: x = c.left(); break;
    case HorizontalAlignment::Right: x = c.right() - total; break;
    default: x = c.left() + (c.width() - total) / 2; break;
    }
    QRectF ir(x, c.top() + (c.height() - is.height()) / 2, is.width(), is.height());
    QRectF tr(x + is.width(), c.top() + (c.height() - ts.height()) / 2, ts.width(), ts.height());
    // An empty size gives a null rect, so callers can tell that nothing is placed.
    if (imageOut)
        *imageOut = is.isEmpty() ? QRectF() : ir;
    if (titleOut)
        *titleOut = ts.isEmpty() ? QRectF() : tr;
}

QRectF Button::titleRect() const
{
    QRectF t;
    place(nullptr, &t);
    return t;
}

QRectF Button::imageRect() const
{
    QRectF i;
    place(&i, nullptr);
    return i;
}

// The proposed size is ignored; the result is the image and title side by side plus the insets.
QSizeF Button::sizeThatFits(const QSizeF&) const
{
    // No image or no title takes no room (not a size of -1).
    const auto room = [](QSizeF s) { return s.isValid() ? s : QSizeF(0, 0); };
    QSizeF is = room(imageSize()), ts = room(titleSize());
    return QSizeF(is.width() + ts.width() + contentInsets_.left() + contentInsets_.right(),
                  std::max(is.height(), ts.height()) + contentInsets_.top() + contentInsets_.bottom());
}

void Button::draw(QPainter& p)
{
    unsigned s = state();
    Image bg = backgroundImage(s);
    if (!bg.isNull())
        bg.draw(p, bounds(), tintColor());
    Image img = image(s);
    if (!img.isNull()) {
        // Dimmed while highlighted when no image is set for that state.
        bool dim = isHighlighted() && !images_.contains(s);
        p.save();
        if (dim)
            p.setOpacity(p.opacity() * 0.6);
        img.draw(p, imageRect(), tintColor());
        p.restore();
    }
    QString t = title(s);
    if (!t.isEmpty()) {
        QRectF tr = titleRect();
        QFontMetricsF fm(font_);
        // Text within half a point of the rect's width is drawn whole. Wider text is elided in the
        // middle to fit.
        QString shown = fm.horizontalAdvance(t) > tr.width() + 0.5
            ? fm.elidedText(t, Qt::ElideMiddle, tr.width()) : t;
        p.setFont(font_);
        p.setPen(titleColor(s));
        double lw = fm.horizontalAdvance(shown);
        // The text is centred on its own drawn width. Vertically, the font height is centred in
        // the rect and the ascent is added to get the baseline.
        p.drawText(QPointF(tr.left() + (tr.width() - lw) / 2, tr.top() + (tr.height() - fm.height()) / 2 + fm.ascent()),
                   shown);
    }
}

} // namespace kit
