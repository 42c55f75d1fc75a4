// Build step: draws every vector picture below a folder at its own size, at
// 1, 2 and 3 pixels a point, to PNG files below another folder
// ("name@2x.png" for "name.svg"), which kit::Image takes for the picture at
// its own size instead of parsing and drawing it at run time. Each file is
// drawn by the same code the application draws with and read back; one that
// does not read back pixel for pixel, and a picture that holds text (drawn
// with whatever fonts are about), is left to be drawn at run time.
//
//   veltora_predraw VECTOR_FOLDER DRAWN_FOLDER STAMP_FILE
#include "platform/ui/graphics/Image.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: veltora_predraw VECTOR_FOLDER DRAWN_FOLDER STAMP_FILE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir from(QString::fromLocal8Bit(argv[1]));
    QDir to(QString::fromLocal8Bit(argv[2]));
    if (!from.exists()) {
        std::fprintf(stderr, "veltora_predraw: no folder %s\n", argv[1]);
        return 1;
    }
    // Nothing left from an earlier run: a picture removed or changed since
    // must not find an old drawing.
    to.removeRecursively();
    if (!QDir().mkpath(to.path())) {
        std::fprintf(stderr, "veltora_predraw: cannot make %s\n", argv[2]);
        return 1;
    }
    int drawn = 0, left = 0;
    QDirIterator it(from.path(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().contains("<text")) {
            ++left;
            continue;
        }
        const QString relative = from.relativeFilePath(path);
        const QString base = to.filePath(relative.left(relative.size() - 4));
        QDir().mkpath(QFileInfo(base).absolutePath());
        for (int scale = 1; scale <= 3; ++scale) {
            const QImage image = kit::Image::drawVector(path, {}, scale).image();
            const QString out = base + QStringLiteral("@%1x.png").arg(scale);
            if (image.isNull() || !image.save(out, "PNG")) {
                ++left;
                continue;
            }
            if (QImage(out).convertToFormat(image.format()) != image) {
                QFile::remove(out);
                ++left;
                continue;
            }
            ++drawn;
        }
    }
    QFile stamp(QString::fromLocal8Bit(argv[3]));
    if (!stamp.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "veltora_predraw: cannot write %s\n", argv[3]);
        return 1;
    }
    stamp.write(QStringLiteral("%1 drawn, %2 left to run time\n").arg(drawn).arg(left).toUtf8());
    return 0;
}
