/*
 * Keeps decoded pictures in a mutex-guarded QCache costed in kilobytes, and mirrors them as files
 * named by the hash of their key under the Caches folder. A store puts the picture in memory
 * first, then writes the file either on the calling thread or on a serial queue made on first use;
 * files go through QSaveFile, so a reader finds the whole file or none. Lookups try memory, then
 * decode the file and keep the result in memory. Removal, clearing and the disk measures first
 * wait for queued writes, so a file queued before them is counted or deleted rather than appearing
 * afterwards.
 */
#include "platform/net/ImageCache.h"

#include "platform/core/time/Guard.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/SerialQueue.h"

#include <QCoreApplication>

#include "platform/core/data/Folders.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/ImageDownloader.h"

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
    // The shared cache is never deleted, so its write queue lasts as long as the process.
    static ImageCache* cache = new ImageCache(defaultFolderName());
    return cache;
}

ImageCache::ImageCache(const QString& folderName, QObject* parent)
    : QObject(parent), folder_(folderName)
{
    // 64 MiB becomes a maximum cost of 65536, in the same kilobyte units costOf uses.
    setMemoryLimit(64 * 1024 * 1024);
}

ImageCache::~ImageCache() = default;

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

// A 100x100 ARGB32 picture of 40000 bytes costs 39; anything under 1 KiB still costs 1, so every
// entry counts against the limit.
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

void ImageCache::keep(const QString& key, const QImage& image, bool reduced)
{
    QMutexLocker lock(&mutex_);
    // QCache owns the Entry: it replaces any entry under the same key, and deletes the new one at
    // once if its cost alone exceeds the limit.
    memory_.insert(key, new Entry{image, reduced}, costOf(image));
}

void ImageCache::store(const QImage& image, const QByteArray& encoded, const QString& key, bool toDisk,
                       bool reduced)
{
    if (image.isNull() || key.isEmpty())
        return;
    keep(key, image, reduced);
    if (toDisk)
        writeFile(image, encoded, key);
}

void ImageCache::storeInBackground(const QImage& image, const QByteArray& encoded, const QString& key, bool reduced)
{
    if (image.isNull() || key.isEmpty())
        return;
    keep(key, image, reduced);
    // Image, bytes and key are captured by value, so the caller may drop its copies before the
    // write runs.
    writer()->async([this, image, encoded, key] { writeFile(image, encoded, key); });
}

SerialQueue* ImageCache::writer()
{
    QMutexLocker lock(&mutex_);
    if (!writer_)
        writer_ = std::make_unique<SerialQueue>(QStringLiteral("ImageCache.write"));
    return writer_.get();
}

void ImageCache::finishWrites() const
{
    SerialQueue* queue = nullptr;
    {
        QMutexLocker lock(&mutex_);
        // Only the pointer is read under the lock; waiting outside it keeps memory lookups on
        // other threads from stalling behind a slow disk write.
        queue = writer_.get();
    }
    if (queue)
        queue->sync([] {});
}

void ImageCache::writeFile(const QImage& image, QByteArray bytes, const QString& key) const
{
    // Without the picture's own encoded bytes it is encoded as PNG; if that fails no file is
    // written.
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
    // A short write discards the temporary file, so an existing file for the key is left whole.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

QImage ImageCache::imageFromMemory(const QString& key, QSize fit) const
{
    QMutexLocker lock(&mutex_);
    const Entry* found = memory_.object(key);
    // A reduced entry serves only a fit its size covers; a full-size entry serves any fit.
    if (!found || (found->reduced && !ImageDecoder::covers(found->image.size(), fit)))
        return {};
    return found->image;
}

QImage ImageCache::imageFromDisk(const QString& key, QSize fit)
{
    if (key.isEmpty())
        return {};
    const QString path = diskPathForKey(key);
    const ImageDecoder::Result decoded = ImageDecoder::decodeStoredFile(path, fit, ImageDownloader::kMaxPictureBytes);
    if (decoded.image.isNull())
        return {};
    // The flag goes along, so a later request for a larger fit skips this entry and decodes the
    // file again.
    keep(key, decoded.image, decoded.reduced);
    return decoded.image;
}

QImage ImageCache::image(const QString& key, QSize fit)
{
    QImage found = imageFromMemory(key, fit);
    return found.isNull() ? imageFromDisk(key, fit) : found;
}

void ImageCache::remove(const QString& key)
{
    // Waiting first keeps a write queued for this key from putting the file back after it is
    // removed.
    finishWrites();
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
    finishWrites();
    QDir dir(diskFolder());
    if (dir.exists())
        dir.removeRecursively();
    // The folder is made again, empty, so later writes and measures find it.
    QDir().mkpath(diskFolder());
}

void ImageCache::clearDisk(QObject* context, std::function<void()> completion)
{
    // The completion runs on the main thread, unless the context has gone.
    auto done = guardOnMain(context ? context : QCoreApplication::instance(), [completion = std::move(completion)] {
        if (completion)
            completion();
    });
    // After the writes queued before it, on the same queue.
    writer()->async([this, done] {
        clearDisk();
        done();
    });
}

qint64 ImageCache::diskSize() const
{
    finishWrites();
    qint64 total = 0;
    // Hidden files count too; a missing folder yields no entries, so the total stays 0.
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
    finishWrites();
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
