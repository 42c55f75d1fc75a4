#include "platform/ui/graphics/Image.h"

#include "platform/core/threads/HeapTrim.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/graphics/VectorEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>
#include <cmath>
#include <memory>

namespace kit {

namespace {

QStringList& extraPaths()
{
    static QStringList paths;
    return paths;
}

struct Cached {
    QImage image;
    double scale = 1;
};

// Pictures read from the resource folders, by path. Only small ones stay:
// a full-screen picture (a cover) is read again when it is next asked for,
// rather than held for the whole run.
constexpr qsizetype kMaxKeptBytes = 256 * 1024;

QHash<QString, Cached>& cache()
{
    static QHash<QString, Cached> c;
    // When the heap is given back, pictures nothing shows any more (a
    // placeholder once the real picture has come) go too; the next ask
    // reads them again.
    static const bool dropsUnheld = [] {
        HeapTrim::beforeTrim([] {
            for (auto it = c.begin(); it != c.end();)
                it = it->image.isDetached() ? c.erase(it) : std::next(it);
        });
        return true;
    }();
    Q_UNUSED(dropsUnheld);
    return c;
}

// What a (folder, name) resolved to, an empty path for none, so that a name
// asked for on every cell update costs no file probes after the first. The
// entries hold for the search paths they were found under. Names can come
// from outside text (a chat line's level), so the table is bounded: when it
// is full it starts again.
const int MaxCachedNames = 1024;

struct NameCache {
    QString paths;
    QHash<QString, QString> byName;
};

NameCache& names()
{
    static NameCache c;
    return c;
}

bool isVector(const QString& path) { return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive); }

// Where the build leaves the vector pictures of one folder drawn at their own
// size ("name@2x.png" for "name.svg" at scale 2, subfolders alike).
struct Predrawn {
    QString vectorFolder;
    QString drawnFolder;
};

Predrawn& predrawn()
{
    static Predrawn p;
    return p;
}

// The pre-drawn copy of the vector picture at `path` at `scale` pixels a
// point, when there is one no older than the picture; empty otherwise.
QString predrawnPath(const QString& path, double scale)
{
    const Predrawn& p = predrawn();
    if (p.vectorFolder.isEmpty() || !path.startsWith(p.vectorFolder + QLatin1Char('/')))
        return {};
    const QString relative = path.mid(p.vectorFolder.size() + 1);
    const QString drawn = p.drawnFolder + QLatin1Char('/') + relative.left(relative.size() - 4) + QLatin1Char('@')
        + QString::number(scale) + QStringLiteral("x.png");
    const QFileInfo drawnInfo(drawn);
    if (!drawnInfo.exists() || drawnInfo.lastModified() < QFileInfo(path).lastModified())
        return {};
    return drawn;
}

// The vector picture at `path`, parsed now by the vector engine (loaded on
// the first call); null when the engine cannot be loaded.
std::shared_ptr<VectorPicture> parseVector(const QString& path)
{
    VectorEngine* engine = VectorEngine::shared();
    return engine ? std::shared_ptr<VectorPicture>(engine->parse(path)) : nullptr;
}

// The vector picture last parsed to check it while a name was resolved, kept
// for the drawing that follows, so that each file is parsed once.
struct Parsed {
    QString path;
    std::shared_ptr<VectorPicture> picture;
};

Parsed& lastParsed()
{
    static Parsed p;
    return p;
}

// Whether `path` is a vector picture that can be drawn (kept as the last
// parsed one when it is).
bool parsesAsVector(const QString& path)
{
    auto picture = parseVector(path);
    if (!picture || !picture->isValid())
        return false;
    lastParsed() = {path, std::move(picture)};
    return true;
}

// The parsed vector picture at `path`: the one the name's check left, else
// parsed now.
std::shared_ptr<VectorPicture> parsedVector(const QString& path)
{
    Parsed& last = lastParsed();
    if (last.picture && last.path == path) {
        std::shared_ptr<VectorPicture> picture = std::move(last.picture);
        last = {};
        return picture;
    }
    return parseVector(path);
}

// A parsed vector picture drawn at `scale` pixels a point, `size` points
// (its own size when empty). Touches nothing shared: any thread may call it.
Cached drawSvg(VectorPicture* picture, QSizeF size, double scale)
{
    Cached c;
    if (!picture || !picture->isValid())
        return c;
    if (size.isEmpty())
        size = picture->defaultSize();
    const QSize pixels = (size * scale).toSize();
    if (pixels.isEmpty())
        return c;
    c.scale = scale;
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    picture->render(&p);
    p.end();
    c.image = img;
    return c;
}

Cached rasterise(const QString& path, QSizeF size, double scale) { return drawSvg(parsedVector(path).get(), size, scale); }

// The pre-drawn copy of the vector picture at `path` for the screen's scale
// (null when there is none), as the picture itself would be drawn.
Cached loadPredrawn(const QString& path)
{
    Cached c;
    const double scale = Screen::scale();
    const QString drawn = predrawnPath(path, scale);
    if (drawn.isEmpty())
        return {};
    // Known to be PNG: read without asking every image plugin about it,
    // which would load each of them.
    QImageReader reader(drawn, "png");
    reader.setAutoDetectImageFormat(false);
    if (!reader.read(&c.image))
        return {};
    c.image = std::move(c.image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    c.scale = scale;
    return c;
}

Cached load(const QString& path)
{
    auto it = cache().constFind(path);
    if (it != cache().constEnd())
        return *it;
    Cached c;
    if (isVector(path)) {
        // At the screen's pixels a point, as it is shown: twice that would
        // hold four times the pixels, only to scale them down on each paint.
        // The build's drawing of it when there is one.
        c = loadPredrawn(path);
        if (c.image.isNull())
            c = rasterise(path, {}, Screen::scale());
    } else {
        c.image.load(path);
        c.scale = QFileInfo(path).completeBaseName().endsWith(QLatin1String("@3x")) ? 3
            : QFileInfo(path).completeBaseName().endsWith(QLatin1String("@2x")) ? 2 : 1;
    }
    if (!c.image.isNull() && c.image.sizeInBytes() <= kMaxKeptBytes)
        cache().insert(path, c);
    return c;
}

} // namespace

Image::Image(const QImage& image, double scale)
    : image_(image)
    , scale_(scale > 0 ? scale : 1.0)
{
}

bool Image::isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0)) && name.size() <= 255;
}

void Image::setSearchPaths(const QStringList& paths) { extraPaths() = paths; }

void Image::setPredrawnFolder(const QString& vectorFolder, const QString& drawnFolder)
{
    predrawn() = {QDir::cleanPath(vectorFolder), QDir::cleanPath(drawnFolder)};
    clearCache();
}

QStringList Image::searchPaths()
{
    QStringList out;
    const QString env = qEnvironmentVariable("VELTORA_RESOURCES");
    for (const QString& p : env.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << p;
    out << extraPaths();
    if (QCoreApplication::instance())
        out << QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
    return out;
}

void Image::clearCache()
{
    cache().clear();
    lastParsed() = {};
    names().byName.clear();
}

Image Image::named(const QString& name, const QString& folder)
{
    const QString path = resolve(name, folder);
    if (path.isEmpty())
        return {};
    const Cached got = load(path);
    return withName(Image(got.image, got.scale), name);
}

Image Image::named(const QString& name, const QSizeF& size)
{
    const QString path = size.isEmpty() ? QString() : resolve(name, {});
    if (!isVector(path))
        return named(name);
    // Kept by path and size, as the plain pictures are by path: an icon
    // drawn at the size it is shown at is drawn once.
    const double scale = Screen::scale();
    const QString key = path + QChar(0) + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height()) + QLatin1Char('@') + QString::number(scale);
    auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return withName(Image(it->image, it->scale), name);
    // At its own size the build's drawing of it serves.
    if (!predrawnPath(path, scale).isEmpty()) {
        const Cached own = load(path);
        if (!own.image.isNull() && QSizeF(own.image.size()) / own.scale == size)
            return withName(Image(own.image, own.scale), name);
    }
    const Cached drawn = rasterise(path, size, scale);
    if (!drawn.image.isNull() && drawn.image.sizeInBytes() <= kMaxKeptBytes)
        cache().insert(key, drawn);
    return withName(Image(drawn.image, drawn.scale), name);
}

QString Image::vectorPath(const QString& name)
{
    const QString path = resolve(name, {});
    return isVector(path) ? path : QString();
}

Image Image::drawVector(const QString& path, const QSizeF& size, double scale)
{
    const Cached drawn = drawSvg(parseVector(path).get(), size, scale);
    return Image(drawn.image, drawn.scale);
}

Image Image::withName(Image image, const QString& name)
{
    if (image.isNull())
        return {};
    image.name_ = name;
    return image;
}

QString Image::resolve(const QString& name, const QString& folder)
{
    if (!isPlainName(name) || (!folder.isEmpty() && !isPlainName(folder)))
        return {};
    static const QStringList known = {"png", "jpg", "jpeg", "svg", "gif"};
    QStringList candidates;
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (known.contains(suffix)) {
        QString base = name.left(name.size() - suffix.size() - 1);
        if (suffix == QLatin1String("png"))
            candidates << base + QStringLiteral("@2x.png");
        candidates << name;
    } else {
        candidates << name + QStringLiteral("@2x.png") << name + QStringLiteral(".png")
                   << name + QStringLiteral("@3x.png") << name + QStringLiteral(".svg")
                   << name + QStringLiteral(".jpg") << name + QStringLiteral(".jpeg");
    }
    const QStringList dirs = searchPaths();
    NameCache& nc = names();
    const QString pathsKey = dirs.join(QChar(0));
    if (nc.paths != pathsKey) {
        nc.byName.clear();
        nc.paths = pathsKey;
    }
    const QString key = folder + QChar(0) + name;
    auto found = nc.byName.constFind(key);
    if (found != nc.byName.constEnd())
        return *found;
    if (nc.byName.size() >= MaxCachedNames)
        nc.byName.clear();
    // A file counts when it is a picture: a vector one is checked without
    // being drawn (one the build drew is known to be).
    auto usable = [](const QString& path) {
        if (!QFileInfo::exists(path))
            return false;
        if (isVector(path))
            return !predrawnPath(path, Screen::scale()).isEmpty() || parsesAsVector(path);
        return !load(path).image.isNull();
    };
    QString got;
    for (const QString& dir : dirs) {
        QDir d(folder.isEmpty() ? dir : dir + QLatin1Char('/') + folder);
        for (const QString& c : candidates) {
            if (usable(d.filePath(c))) {
                got = d.filePath(c);
                break;
            }
        }
        if (!got.isEmpty())
            break;
    }
    nc.byName.insert(key, got);
    return got;
}

Image Image::fromData(const QByteArray& data, double scale)
{
    QImage img;
    img.loadFromData(data);
    return img.isNull() ? Image() : Image(img, scale);
}

Image Image::filled(const QColor& color, const QSizeF& size)
{
    QImage img(QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height())))),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(color);
    return Image(img, 1.0);
}

QSizeF Image::size() const
{
    if (image_.isNull())
        return {};
    return QSizeF(image_.width() / scale_, image_.height() / scale_);
}

Image Image::withRenderingMode(RenderingMode mode) const
{
    Image i = *this;
    i.mode_ = mode;
    return i;
}

Image Image::stretchable(double leftCap, double topCap) const
{
    QSizeF s = size();
    double right = leftCap > 0 ? std::max(0.0, s.width() - leftCap - 1.0 / scale_) : 0;
    double bottom = topCap > 0 ? std::max(0.0, s.height() - topCap - 1.0 / scale_) : 0;
    return resizable(QMarginsF(leftCap, topCap, right, bottom));
}

Image Image::resizable(const QMarginsF& capInsets) const
{
    Image i = *this;
    i.stretchable_ = true;
    i.caps_ = capInsets;
    return i;
}

QImage Image::rendered(const QColor& tint, bool asTemplate) const
{
    bool isTemplate = mode_ == RenderingMode::Template || (mode_ == RenderingMode::Automatic && asTemplate);
    if (!isTemplate || !tint.isValid() || image_.isNull())
        return image_;
    QImage out = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), tint);
    p.end();
    return out;
}

void Image::draw(QPainter& painter, const QRectF& target, const QColor& tint, bool asTemplate) const
{
    if (image_.isNull() || target.isEmpty())
        return;
    QImage img = rendered(tint, asTemplate);
    // Smoothing only where the picture is scaled to its place.
    const QTransform& t = painter.worldTransform();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double shownWidth = target.width() * std::hypot(t.m11(), t.m12()) * dpr;
    const double shownHeight = target.height() * std::hypot(t.m21(), t.m22()) * dpr;
    const bool smooth = stretchable_ || std::abs(shownWidth - img.width()) > 0.01
        || std::abs(shownHeight - img.height()) > 0.01;
    const bool wasSmooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    if (!stretchable_) {
        painter.drawImage(target, img);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
        return;
    }
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(1.0);
    QMargins src(int(std::lround(caps_.left() * scale_)), int(std::lround(caps_.top() * scale_)),
                 int(std::lround(caps_.right() * scale_)), int(std::lround(caps_.bottom() * scale_)));
    QMargins dst(int(std::lround(caps_.left())), int(std::lround(caps_.top())),
                 int(std::lround(caps_.right())), int(std::lround(caps_.bottom())));
    qDrawBorderPixmap(&painter, target.toRect(), dst, pm, pm.rect(), src, QTileRules(Qt::StretchTile));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
}

} // namespace kit
