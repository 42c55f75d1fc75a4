#pragma once

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace kit {

// An image with its size in points. Named images come from the resource
// folders (PNG, JPEG or SVG); "name@2x.png" is taken at scale 2.
//
// A template image is drawn as a shape in the tint colour; an original one
// in its own colours; an automatic one as the place it is shown decides
// (tab bars take it as a template, everything else as original).
// A stretchable image keeps its cap insets and stretches what lies between.
class Image {
public:
    enum class RenderingMode { Automatic, Original, Template };

    Image() = default;
    explicit Image(const QImage& image, double scale = 1.0);

    // A name from code or from outside text: looked up only if it is a plain
    // name (no path separators, not "." or ".."); `folder`, if given, is a
    // plain folder name inside the resource folders. A null image otherwise.
    static Image named(const QString& name, const QString& folder = {});
    // The same, with a vector picture drawn for `size` points at the
    // screen's scale (the size it is shown at) and not kept afterwards;
    // other pictures as named(name).
    static Image named(const QString& name, const QSizeF& size);
    // The file of a named vector picture (empty: none, or not a vector one).
    static QString vectorPath(const QString& name);
    // The vector picture at `path` drawn `size` points at `scale` pixels a
    // point (its own size when empty), parsed afresh and kept nowhere: safe
    // on any thread. Null when the file does not parse.
    static Image drawVector(const QString& path, const QSizeF& size, double scale);
    static Image fromData(const QByteArray& data, double scale = 1.0);
    // A size x size image of one colour (bar backgrounds and the like).
    static Image filled(const QColor& color, const QSizeF& size = QSizeF(1, 1));

    // Resource folders: $VELTORA_RESOURCES (colon separated) first, then
    // these. The application sets its own resources folder at start.
    // What a name resolves to (or that it resolves to nothing) is kept until
    // the folders change or clearCache.
    static void setSearchPaths(const QStringList& paths);
    // The vector pictures below `vectorFolder` come drawn at their own size
    // below `drawnFolder` ("name@2x.png" for "name.svg" at scale 2; the
    // build's step). A picture asked for at its own size, at a scale drawn
    // there, is that file when it is no older than the picture; any other
    // size is drawn from the picture as before. Empty folders: none.
    static void setPredrawnFolder(const QString& vectorFolder, const QString& drawnFolder);
    static QStringList searchPaths();
    static bool isPlainName(const QString& name);
    static void clearCache();

    bool isNull() const { return image_.isNull(); }
    QSizeF size() const;
    double scale() const { return scale_; }
    const QImage& image() const { return image_; }
    QString name() const { return name_; }

    RenderingMode renderingMode() const { return mode_; }
    Image withRenderingMode(RenderingMode mode) const;

    // Left and top caps in points; only the row and column after them stretch.
    Image stretchable(double leftCap, double topCap) const;
    Image resizable(const QMarginsF& capInsets) const;
    bool isStretchable() const { return stretchable_; }
    QMarginsF capInsets() const { return caps_; }

    // Draws into target (stretching by the cap insets if any). A template
    // image (or an automatic one when asTemplate) is filled with `tint`.
    void draw(QPainter& painter, const QRectF& target, const QColor& tint = {},
              bool asTemplate = false) const;
    // The image as drawn: tinted if template.
    QImage rendered(const QColor& tint, bool asTemplate = false) const;

    bool operator==(const Image& o) const
    {
        return image_.cacheKey() == o.image_.cacheKey() && mode_ == o.mode_ && caps_ == o.caps_
            && stretchable_ == o.stretchable_;
    }
    bool operator!=(const Image& o) const { return !(*this == o); }

private:
    // The path a name resolves to in the resource folders (empty: none).
    static QString resolve(const QString& name, const QString& folder);
    // The image under the name it was asked for (null stays null).
    static Image withName(Image image, const QString& name);

    QImage image_;
    double scale_ = 1.0;
    RenderingMode mode_ = RenderingMode::Automatic;
    bool stretchable_ = false;
    QMarginsF caps_;
    QString name_;
};

} // namespace kit
