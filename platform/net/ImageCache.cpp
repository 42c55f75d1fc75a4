#include "platform/net/ImageCache.h"

#include "platform/core/Guard.h"
#include "platform/core/MainQueue.h"
#include "platform/core/SerialQueue.h"

#include <QCoreApplication>

#include "platform/core/Folders.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kit {

ImageCache* ImageCache::shared()
{
    static ImageCache* cache = new ImageCache(defaultFolderName());
    return cache;
}

ImageCache::ImageCache(const QString& folderName, QObject* parent)
    : QObject(parent), folder_(folderName)
{
    setMemoryLimit(64 * 1024 * 1024);
}

QString ImageCache::diskFolder() const
{
    // Resolved each time, so a test that moves the application root moves the cache too.
    return QDir(Folders::caches()).filePath(folder_);
}

QString ImageCache::fileNameForKey(const QString& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString ImageCache::diskPathForKey(const QString& key) const
{
    return QDir(diskFolder()).filePath(fileNameForKey(key));
}

int ImageCache::costOf(const QImage& image)
{
    // In kilobytes, so large pictures cannot overflow the cache's int cost.
    return int(qMax<qint64>(1, image.sizeInBytes() / 1024));
}

void ImageCache::setMemoryLimit(qint64 bytes)
{
    QMutexLocker lock(&mutex_);
    memory_.setMaxCost(int(qMax<qint64>(1, bytes / 1024)));
}

void ImageCache::store(const QImage& image, const QString& key, bool toDisk)
{
    store(image, QByteArray(), key, toDisk);
}

void ImageCache::store(const QImage& image, const QByteArray& encoded, const QString& key, bool toDisk)
{
    if (image.isNull() || key.isEmpty())
        return;
    {
        QMutexLocker lock(&mutex_);
        memory_.insert(key, new QImage(image), costOf(image));
    }
    if (!toDisk)
        return;
    QByteArray bytes = encoded;
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return;
    }
    QDir().mkpath(diskFolder());
    QSaveFile file(diskPathForKey(key));
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

QImage ImageCache::imageFromMemory(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    const QImage* found = memory_.object(key);
    return found ? *found : QImage();
}

QImage ImageCache::imageFromDisk(const QString& key)
{
    if (key.isEmpty())
        return {};
    QFile file(diskPathForKey(key));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImage image = QImage::fromData(file.readAll());
    if (image.isNull())
        return {};
    QMutexLocker lock(&mutex_);
    memory_.insert(key, new QImage(image), costOf(image));
    return image;
}

QImage ImageCache::image(const QString& key)
{
    QImage found = imageFromMemory(key);
    return found.isNull() ? imageFromDisk(key) : found;
}

void ImageCache::remove(const QString& key)
{
    {
        QMutexLocker lock(&mutex_);
        memory_.remove(key);
    }
    QFile::remove(diskPathForKey(key));
}

void ImageCache::clearMemory()
{
    QMutexLocker lock(&mutex_);
    memory_.clear();
}

void ImageCache::clearDisk()
{
    QDir dir(diskFolder());
    if (dir.exists())
        dir.removeRecursively();
    QDir().mkpath(diskFolder());
}

void ImageCache::clearDisk(QObject* context, std::function<void()> completion)
{
    static SerialQueue queue(QStringLiteral("ImageCache.disk"));
    // The completion runs on the main thread, unless the context has gone.
    auto done = guardOnMain(context ? context : QCoreApplication::instance(), [completion = std::move(completion)] {
        if (completion)
            completion();
    });
    queue.async([this, done] {
        clearDisk();
        done();
    });
}

qint64 ImageCache::diskSize() const
{
    qint64 total = 0;
    QDirIterator it(diskFolder(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

int ImageCache::diskCount() const
{
    int count = 0;
    QDirIterator it(diskFolder(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

int ImageCache::memoryCount() const
{
    QMutexLocker lock(&mutex_);
    return int(memory_.count());
}

} // namespace kit
