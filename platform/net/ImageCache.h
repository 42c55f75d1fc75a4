#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <functional>
#include <memory>
#include <QString>

namespace kit {

class SerialQueue;

// Pictures by key (usually the URL text), in memory and in a folder of their
// own under the Caches folder. A key becomes a file name as the lower-case
// hex MD5 of its UTF-8 bytes, so no key can reach outside the folder.
//
// Safe to use from any thread; files are written atomically.
class ImageCache : public QObject {
    Q_OBJECT
public:
    // The application's cache, in <Caches>/ImageCache.
    static ImageCache* shared();
    static QString defaultFolderName() { return QStringLiteral("ImageCache"); }

    explicit ImageCache(const QString& folderName, QObject* parent = nullptr);
    ~ImageCache() override;

    QString diskFolder() const;
    static QString fileNameForKey(const QString& key);
    QString diskPathForKey(const QString& key) const;

    // Keeps the picture under key in memory and, with toDisk, on disk (as
    // PNG, or as the given encoded bytes when they are the picture's own).
    // `reduced` says the picture was decoded smaller than the encoded one is.
    // A null picture stores nothing.
    void store(const QImage& image, const QString& key, bool toDisk = true);
    void store(const QImage& image, const QByteArray& encoded, const QString& key, bool toDisk = true,
               bool reduced = false);
    // The same, with the file written on the cache's own queue: the picture
    // is in memory at once, on disk a little later (a file write ends with a
    // sync to the disk, which can take a busy disk long). For the main
    // thread, which must not wait for that. Until the file is there the key
    // reads as absent from disk; remove, clearDisk and the disk measures
    // wait for the writes queued before them.
    void storeInBackground(const QImage& image, const QByteArray& encoded, const QString& key, bool reduced = false);

    // The picture kept in memory, when it is enough for `fit` (device
    // pixels; empty: any): one decoded smaller than fit needs counts as
    // absent.
    QImage imageFromMemory(const QString& key, QSize fit = {}) const;
    // Reads the file of key and decodes it to cover fit (ImageDecoder); the
    // picture is also kept in memory. A file that does not decode, or is
    // larger than any download takes, counts as absent.
    QImage imageFromDisk(const QString& key, QSize fit = {});
    // Memory first, then disk.
    QImage image(const QString& key, QSize fit = {});

    void remove(const QString& key);
    void clearMemory();
    void clearDisk();
    // Clears the disk folder on the cache's own queue, then runs completion
    // on the main thread (dropped if context has gone).
    void clearDisk(QObject* context, std::function<void()> completion);

    // Total bytes of every file below the disk folder (0 when it is missing).
    qint64 diskSize() const;
    int diskCount() const;
    int memoryCount() const;
    // Bound of the memory cache in bytes of decoded pixels.
    void setMemoryLimit(qint64 bytes);

private:
    struct Entry {
        QImage image;
        bool reduced = false;
    };
    static int costOf(const QImage& image);
    void keep(const QString& key, const QImage& image, bool reduced);
    void writeFile(const QImage& image, QByteArray bytes, const QString& key) const;
    // The queue files are written on (made on first use), and a wait for
    // the writes queued so far.
    SerialQueue* writer();
    void finishWrites() const;

    QString folder_;
    mutable QMutex mutex_;
    QCache<QString, Entry> memory_;
    // Last: it ends (letting queued writes finish) before the rest goes.
    std::unique_ptr<SerialQueue> writer_;
};

} // namespace kit
