#include "standin/SamplePictures.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

namespace standin {

namespace {
// Guards only the shared cache below, never specs_, and is not held while drawing.
QMutex cacheLock;
// Encoded pictures by everything that decides their bytes.
QHash<QString, SamplePictures::Picture>& cache()
{
    // A function-local static, built on first use and kept for the process; entries are never
    // removed.
    static QHash<QString, SamplePictures::Picture> pictures;
    return pictures;
}

bool isPng(const QString& path) { return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive); }
} // namespace

void SamplePictures::add(const QString& path, const QString& label, int hue, QSize size)
{
    // Folds any hue into 0..359, negatives included: -30 becomes 330 and 400 becomes 40.
    specs_.insert(path, Spec{label, ((hue % 360) + 360) % 360, size});
}

std::optional<SamplePictures::Picture> SamplePictures::picture(const QString& path) const
{
    auto it = specs_.constFind(path);
    if (it == specs_.constEnd())
        return std::nullopt;
    const bool png = isPng(path);
    // The path is not part of the key, so two paths with the same label, hue, size and format
    // share one encoded picture.
    const QString key = QStringLiteral("%1|%2|%3x%4|%5")
                            .arg(it->label)
                            .arg(it->hue)
                            .arg(it->size.width())
                            .arg(it->size.height())
                            .arg(png ? "png" : "jpg");
    {
        QMutexLocker lock(&cacheLock);
        auto c = cache().constFind(key);
        if (c != cache().constEnd())
            return *c;
    }
    // Drawn outside the lock; two callers missing the same key may both draw it, and the later
    // insert replaces the earlier.
    Picture p{draw(it->label, it->hue, it->size, png ? "png" : "jpg"),
              png ? QByteArray("image/png") : QByteArray("image/jpeg")};
    QMutexLocker lock(&cacheLock);
    cache().insert(key, p);
    return p;
}

void SamplePictures::drawAll() const
{
    // Calls picture only to fill the cache; the answers are dropped.
    for (auto it = specs_.constBegin(); it != specs_.constEnd(); ++it)
        picture(it.key());
}

QByteArray SamplePictures::draw(const QString& label, int hue, QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 120, 235));
    gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 150));
    painter.fillRect(image.rect(), gradient);

    // A soft disc behind the label.
    const int disc = qMin(size.width(), size.height()) * 3 / 4;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    // Centres a disc three quarters of the shorter edge: a 320x240 picture gets a 180-pixel disc
    // offset by (70, 30).
    painter.drawEllipse(QRect(0, 0, disc, disc).translated((size.width() - disc) / 2,
                                                            (size.height() - disc) / 2));

    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setBold(true);
    // A label of at most two characters starts at half the height, a longer one at a sixth: at
    // height 240 that is 120 or 40 pixels.
    int pixels = qMax(8, size.height() / (label.size() <= 2 ? 2 : 6));
    font.setPixelSize(pixels);
    // Shrink a long label until it fits with a margin.
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(label) > size.width() * 9 / 10) {
        pixels -= 2;
        font.setPixelSize(pixels);
    }
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 70));
    // A faint dark copy shifted 1 right and 2 down goes under the white label as a shadow.
    painter.drawText(image.rect().translated(1, 2), Qt::AlignCenter, label);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, label);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool png = qstrcmp(format, "png") == 0;
    // PNG keeps the default quality (-1); JPEG is written at quality 85.
    image.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 85);
    return bytes;
}

} // namespace standin
