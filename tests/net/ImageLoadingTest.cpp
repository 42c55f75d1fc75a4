#include "ResourcesDir.h"
#include "platform/core/time/Clock.h"
#include "platform/core/data/Folders.h"
#include "platform/net/HttpTask.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/ImageLoader.h"
#include "tests/support/Fences.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

using namespace kit;
using testing_support::waitUntil;

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A photo-sized JPEG (grey, so making it costs a quarter of a colour one).
QByteArray largeJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        memset(image.scanLine(y), y * 255 / height, size_t(width));
    return encoded(image, "JPEG");
}

// A BMP header claiming a picture of width x height (24-bit) and no pixels:
// what decoding it would take is all in the header.
QByteArray claimedBmp(int width, int height)
{
    QByteArray b(54, '\0');
    auto put = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 54);
    put(10, 54);
    put(14, 40);
    put(18, quint32(width));
    put(22, quint32(height));
    b[26] = 1;
    b[28] = 24;
    return b;
}

// A one-pixel GIF, written out by hand (Qt writes no GIF).
QByteArray onePixelGif()
{
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                      35);
}

QByteArray png(QColor colour, int side = 4)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A minimal HTTP server: "/red.png" and "/blue.png" answer pictures,
// "/held/..." answers only when released, "/text" answers something that is
// no picture, anything else 404. It counts the requests per path.
class PictureServer : public QObject {
public:
    PictureServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    int hits(const QString& path) const { return hits_.value(path); }
    void serve(const QString& path, const QByteArray& bytes) { files_.insert(path, bytes); }
    int totalHits() const
    {
        int n = 0;
        for (int h : hits_)
            n += h;
        return n;
    }
    void releaseHeld()
    {
        for (auto& s : held_)
            if (s)
                answer(s, png(Qt::green));
        held_.clear();
    }

private:
    void onRead(QTcpSocket* s)
    {
        buffers_[s] += s->readAll();
        if (!buffers_[s].contains("\r\n\r\n"))
            return;
        const QByteArray line = buffers_[s].left(buffers_[s].indexOf("\r\n"));
        buffers_.remove(s);
        const QString path = QString::fromLatin1(line.split(' ').value(1));
        hits_[path] += 1;
        if (path == "/red.png")
            answer(s, png(Qt::red));
        else if (path == "/blue.png")
            answer(s, png(Qt::blue));
        else if (path.startsWith("/held/"))
            held_.push_back(s);
        else if (path == "/text")
            answer(s, "hello", "200 OK", "text/plain");
        else if (files_.contains(path))
            answer(s, files_.value(path), "200 OK", "application/octet-stream");
        else
            answer(s, "no", "404 Not Found", "text/plain");
    }
    void answer(QTcpSocket* s, const QByteArray& body, const QByteArray& status = "200 OK",
                const QByteArray& type = "image/png")
    {
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QHash<QString, int> hits_;
    QHash<QString, QByteArray> files_;
    std::vector<QPointer<QTcpSocket>> held_;
};

class ImageLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        cache = std::make_unique<ImageCache>("ImageCacheTest");
        cache->clearDisk();
        downloader = std::make_unique<ImageDownloader>();
        loader = std::make_unique<ImageLoader>(cache.get(), downloader.get());
    }
    PictureServer server;
    std::unique_ptr<ImageCache> cache;
    std::unique_ptr<ImageDownloader> downloader;
    std::unique_ptr<ImageLoader> loader;
};

} // namespace

TEST_F(ImageLoading, FileNameIsTheMd5OfTheKeyInsideTheCacheFolder)
{
    const QString key = "http://host/a/../../etc/passwd?x=1";
    const QString expected =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(ImageCache::fileNameForKey(key), expected);
    EXPECT_EQ(expected.size(), 32);
    EXPECT_EQ(cache->diskPathForKey(key), QDir(Folders::caches()).filePath("ImageCacheTest/" + expected));

    QImage red(3, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    cache->store(red, key);
    EXPECT_TRUE(QFile::exists(cache->diskPathForKey(key)));
    EXPECT_EQ(cache->diskCount(), 1);
}

// A picture stored in the background is in memory at once and goes to disk
// on the cache's own queue; what reads or changes the disk waits for the
// writes queued before it.
TEST_F(ImageLoading, BackgroundStoreIsInMemoryAtOnceAndOnDiskForWhatComesAfter)
{
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QByteArray bytes = encoded(red, "PNG");
    cache->storeInBackground(red, bytes, "http://pictures.test/1");
    EXPECT_EQ(cache->imageFromMemory("http://pictures.test/1").pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cache->diskCount(), 1);
    QFile file(cache->diskPathForKey("http://pictures.test/1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    file.close();

    // Without encoded bytes it is written as PNG; a removal comes after it.
    cache->storeInBackground(red, {}, "http://pictures.test/2");
    cache->remove("http://pictures.test/2");
    EXPECT_FALSE(QFile::exists(cache->diskPathForKey("http://pictures.test/2")));
    cache->storeInBackground(red, {}, "http://pictures.test/3");
    EXPECT_EQ(cache->diskSize(), bytes.size() + encoded(red, "PNG").size());

    cache->storeInBackground(red, bytes, "http://pictures.test/4");
    cache->clearDisk();
    EXPECT_EQ(cache->diskCount(), 0);
}

TEST_F(ImageLoading, SecondLoadComesFromMemoryThenFromDiskAfterMemoryIsCleared)
{
    const QUrl url = server.url("/red.png");
    QObject owner;
    QImage got;
    ImageLoader::Source source = ImageLoader::Source::None;
    auto record = [&](const QImage& i, ImageLoader::Source s) { got = i; source = s; };

    EXPECT_NE(loader->load(url, &owner, record), 0u);
    ASSERT_TRUE(waitUntil([&] { return !got.isNull(); }, 10));
    EXPECT_EQ(source, ImageLoader::Source::Network);
    EXPECT_EQ(got.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cache->diskCount(), 1);
    // The downloaded bytes themselves are kept.
    QFile file(cache->diskPathForKey(url.toString()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png(Qt::red));
    file.close();

    got = {};
    EXPECT_EQ(loader->load(url, &owner, record), 0u); // completes at once
    EXPECT_EQ(source, ImageLoader::Source::Memory);

    loader->handleMemoryWarning();
    EXPECT_EQ(cache->memoryCount(), 0);
    EXPECT_TRUE(cache->imageFromMemory(url.toString()).isNull());
    got = {};
    EXPECT_EQ(loader->load(url, &owner, record), 0u);
    EXPECT_EQ(source, ImageLoader::Source::Disk);
    EXPECT_EQ(got.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(server.hits("/red.png"), 1);

    // Measured and cleared.
    EXPECT_EQ(cache->diskSize(), png(Qt::red).size());
    cache->clearDisk();
    EXPECT_EQ(cache->diskSize(), 0);
    EXPECT_TRUE(cache->imageFromDisk(url.toString()).isNull());
}

TEST_F(ImageLoading, FailuresCompleteWithoutAPictureAndStoreNothing)
{
    QObject owner;
    for (const QString path : {"/missing", "/text"}) {
        bool done = false;
        QImage got(1, 1, QImage::Format_ARGB32);
        loader->load(server.url(path), &owner, [&](const QImage& i, ImageLoader::Source s) {
            done = true;
            got = i;
            EXPECT_EQ(s, ImageLoader::Source::None);
        });
        ASSERT_TRUE(waitUntil([&] { return done; }, 10)) << path.toStdString();
        EXPECT_TRUE(got.isNull());
    }
    // Not a web address: completes at once, nothing sent.
    bool done = false;
    EXPECT_EQ(loader->load(QUrl("file:///etc/hosts"), &owner, [&](const QImage& i, ImageLoader::Source) {
        done = i.isNull();
    }), 0u);
    EXPECT_TRUE(done);
    EXPECT_EQ(cache->diskCount(), 0);
}

// A picture that failed is not asked for again for a while (kit clock): views
// that show a broken picture again and again cost one transfer a minute.
TEST_F(ImageLoading, AFailedPictureIsNotFetchedAgainForAWhile)
{
    testing_support::VirtualClock clock;
    QObject owner;
    struct Step {
        double after; // seconds since the step before
        int hits;     // transfers asked of the server by then
    };
    const Step steps[] = {{0, 1}, {0, 1}, {59, 1}, {1, 2}, {30, 2}};
    for (const Step& step : steps) {
        kit::Clock::advance(step.after);
        std::optional<ImageLoader::Source> got;
        loader->load(server.url("/missing"), &owner, [&](const QImage& image, ImageLoader::Source source) {
            EXPECT_TRUE(image.isNull());
            got = source;
        });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, 10));
        EXPECT_EQ(*got, ImageLoader::Source::None);
        EXPECT_EQ(server.hits("/missing"), step.hits) << step.after;
    }
    // Another picture is fetched as usual.
    bool shown = false;
    loader->load(server.url("/red.png"), &owner, [&](const QImage& image, ImageLoader::Source) { shown = !image.isNull(); });
    EXPECT_TRUE(waitUntil([&] { return shown; }, 10));
}

TEST_F(ImageLoading, CancelledAndOrphanedRequestsNeverComplete)
{
    int completions = 0;
    auto count = [&](const ImageDownloader::Result&) { ++completions; };
    QObject owner;
    // Same URL twice shares one transfer; cancelling one keeps the other.
    const auto a = downloader->download(server.url("/held/1"), &owner, count);
    downloader->download(server.url("/held/1"), &owner, count);
    ASSERT_TRUE(waitUntil([&] { return server.hits("/held/1") == 1; }, 10));
    EXPECT_EQ(downloader->activeCount(), 1);
    downloader->cancel(a);
    EXPECT_EQ(downloader->activeCount(), 1);

    // A request whose context goes away is dropped.
    auto gone = std::make_unique<QObject>();
    downloader->download(server.url("/held/2"), gone.get(), count);
    ASSERT_TRUE(waitUntil([&] { return server.hits("/held/2") == 1; }, 10));
    gone.reset();
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return downloader->activeCount() == 0; }, 10));
    EXPECT_EQ(completions, 1);

    // cancelAll stops everything under way.
    downloader->download(server.url("/held/3"), &owner, count);
    downloader->download(server.url("/held/4"), &owner, count);
    ASSERT_TRUE(waitUntil([&] { return server.hits("/held/4") == 1 && server.hits("/held/3") == 1; }, 10));
    downloader->cancelAll();
    EXPECT_EQ(downloader->activeCount(), 0);
    server.releaseHeld();
    // Nothing is under way any more, so nothing can complete later.
    ASSERT_TRUE(waitUntil([&] { return downloader->activeCount() == 0; }, 10));
    EXPECT_EQ(completions, 1);
}

TEST_F(ImageLoading, LoadIntoShowsPlaceholderAndANewerRequestSupersedesTheOlder)
{
    QImage placeholder(2, 2, QImage::Format_ARGB32);
    placeholder.fill(Qt::gray);
    auto target = std::make_unique<QObject>();
    std::vector<QColor> shown;
    auto apply = [&](const QImage& i) { shown.push_back(i.pixelColor(0, 0)); };

    loader->loadInto(target.get(), server.url("/held/old"), placeholder, apply);
    ASSERT_TRUE(waitUntil([&] { return server.hits("/held/old") == 1; }, 10));
    loader->loadInto(target.get(), server.url("/blue.png"), placeholder, apply);
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 3; }, 10));
    server.releaseHeld(); // the old picture arrives late and is ignored
    ASSERT_TRUE(waitUntil([&] { return downloader->activeCount() == 0; }, 10));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], QColor(Qt::gray));
    EXPECT_EQ(shown[1], QColor(Qt::gray));
    EXPECT_EQ(shown[2], QColor(Qt::blue));

    // A target that goes while its picture loads is never touched.
    shown.clear();
    loader->loadInto(target.get(), server.url("/red.png"), placeholder, apply);
    target.reset();
    ASSERT_TRUE(waitUntil([&] { return downloader->activeCount() == 0; }, 10));
    EXPECT_EQ(shown.size(), 1u); // the placeholder only
}

// A picture already at hand is applied before loadInto returns, and its
// placeholder is never made: cells recycled onto loaded pictures do not read
// their placeholders again. One that is not at hand shows the placeholder
// first.
TEST_F(ImageLoading, LoadIntoMakesNoPlaceholderForAPictureAtHand)
{
    auto target = std::make_unique<QObject>();
    std::vector<QColor> shown;
    int placeholdersMade = 0;
    auto apply = [&](const QImage& i) { shown.push_back(i.pixelColor(0, 0)); };
    auto placeholder = [&] {
        ++placeholdersMade;
        shown.push_back(QColor(Qt::gray));
    };

    loader->loadInto(target.get(), server.url("/blue.png"), placeholder, apply);
    EXPECT_EQ(placeholdersMade, 1);
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }, 10));
    EXPECT_EQ(shown[1], QColor(Qt::blue));

    auto recycled = std::make_unique<QObject>();
    shown.clear();
    loader->loadInto(recycled.get(), server.url("/blue.png"), placeholder, apply);
    ASSERT_EQ(shown.size(), 1u); // at once, from memory
    EXPECT_EQ(shown[0], QColor(Qt::blue));
    EXPECT_EQ(placeholdersMade, 1);
    EXPECT_EQ(server.hits("/blue.png"), 1);
}

// A picture is decoded to cover the size asked for, never enlarged; one whose
// decoding would take more than the bound, or that is no picture, gives none.
TEST(ImageDecoding, PicturesAreDecodedToTheSizeAskedForWithinABound)
{
    const QByteArray photo = largeJpeg(6000, 4000);
    QFile colour(QStringLiteral(VELTORA_RESOURCES "/00.jpg")); // 375 x 160
    ASSERT_TRUE(colour.open(QIODevice::ReadOnly));
    const QByteArray colourJpeg = colour.readAll();
    // A colour picture without an alpha channel is kept at 3 bytes a pixel,
    // one with an alpha channel at 4, a grey one at 1.
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize fit;
        QSize expected; // 0 x 0: no picture
        bool reduced;
        int depth = 0;  // bits a pixel kept (0: no picture)
    } cases[] = {
        {"6000-px grey photo for a tile", photo, QSize(180, 110), QSize(180, 120), true, 8},
        {"6000-px grey photo, no size given: the screen", photo, QSize(), QSize(2001, 1334), true, 8},
        {"colour photo", colourJpeg, QSize(75, 32), QSize(75, 32), true, 24},
        {"small picture for a larger view", png(Qt::red, 40), QSize(375, 170), QSize(40, 40), false, 32},
        {"see-through picture", png(Qt::transparent, 40), QSize(20, 20), QSize(20, 20), true, 32},
        {"header claiming 60000 x 60000", claimedBmp(60000, 60000), QSize(100, 100), QSize(0, 0), false},
        {"not a picture", QByteArray("hello"), QSize(100, 100), QSize(0, 0), false},
        {"a GIF", onePixelGif(), QSize(100, 100), QSize(1, 1), false, 24},
        {"JPEG's first bytes and nothing of a picture after them", QByteArray("\xFF\xD8\xFF\xE0 no picture"),
         QSize(100, 100), QSize(0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageDecoder::Result r = ImageDecoder::decode(c.bytes, c.fit);
        EXPECT_EQ(r.image.size(), c.expected);
        EXPECT_EQ(r.reduced, c.reduced);
        EXPECT_EQ(r.image.isNull() ? 0 : r.image.depth(), c.depth);
    }
}

// Decodes a JPEG and says on stderr what was wrong with the image readers
// loaded before and after; exits with 0 when nothing was, else 1.
[[noreturn]] void decodeAJpegAndExit()
{
    QStringList wrong;
    for (const char* reader : {"libqjpeg", "libqsvg", "libqgif", "libqico"})
        if (testing_support::isLibraryMapped(reader))
            wrong << QStringLiteral("%1 loaded before the decoding").arg(reader);
    // Read from a file: writing a picture here would load every plugin first.
    QFile file(QStringLiteral(VELTORA_RESOURCES "/00.jpg")); // 375 x 160
    const QByteArray jpeg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (ImageDecoder::decode(jpeg, QSize(75, 32)).image.size() != QSize(75, 32))
        wrong << QStringLiteral("the JPEG did not decode at 75 x 32");
    if (!testing_support::isLibraryMapped("libqjpeg"))
        wrong << QStringLiteral("libqjpeg not loaded");
    for (const char* other : {"libqsvg", "libqgif", "libqico"})
        if (testing_support::isLibraryMapped(other))
            wrong << QStringLiteral("%1 loaded").arg(other);
    std::fputs(qPrintable(wrong.join(QStringLiteral("; "))), stderr);
    std::fflush(stderr);
    std::_Exit(wrong.isEmpty() ? 0 : 1);
}

// A JPEG is known by its first bytes and read by its own reader: asking every
// image plugin about it would load them all, Qt Svg with its own.
TEST(ImageDecoding, APictureLoadsOnlyTheReaderOfItsFormat)
{
    // A reader stays loaded once a test has loaded it: the decoding runs in a
    // process of this program of its own (this test alone), where none is.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(decodeAJpegAndExit(), ::testing::ExitedWithCode(0), "");
}

// An endless picture and one announced larger than the bound fail once the
// bound has come in, and the downloader's transfer never holds more than the
// bound and one read of the network layer (a reader without a bound took
// gigabytes here). The transfers are HTTP requests that the fences see.
TEST(ImageDownloading, EndlessAndOversizedPicturesFailWithBoundedMemory)
{
    ASSERT_TRUE(testing_support::httpSettled()) << "requests of earlier tests have ended";
    HttpTask::resetReplyPeaks();
    for (const auto& c : testing_support::oversizedReplies("image/jpeg")) {
        SCOPED_TRACE(c.name);
        testing_support::RawHttpServer server(c.headers);
        server.setFlood(c.flood);
        ASSERT_TRUE(server.start());
        ImageDownloader downloader;
        QObject owner;
        std::optional<ImageDownloader::Result> got;
        downloader.download(QUrl(server.url("pic.jpg")), &owner, [&](const ImageDownloader::Result& r) { got = r; });
        EXPECT_EQ(HttpTask::pendingCount(), 1);
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, 30));
        EXPECT_TRUE(got->image.isNull());
        EXPECT_TRUE(got->data.isEmpty());
        EXPECT_FALSE(got->error.isEmpty());
        EXPECT_EQ(HttpTask::pendingCount(), 0);
        if (c.flood) {
            EXPECT_GT(server.bodyBytesSent(), ImageDownloader::kMaxPictureBytes);
        }
    }
    const HttpTask::ReplyPeaks peaks = HttpTask::replyPeaks();
    EXPECT_GT(peaks.read, 0) << "the endless picture was read";
    EXPECT_LE(peaks.read, HttpTask::kReadBufferBytes);
    EXPECT_LE(peaks.body, ImageDownloader::kMaxPictureBytes + HttpTask::kReadBufferBytes);
}

// A picture loaded for a small view is kept in memory at that size; a larger
// view decodes it again from the disk (its bytes are kept there whole), and
// a smaller one takes the kept picture.
TEST_F(ImageLoading, PicturesAreKeptAtTheSizeTheyWereDecodedFor)
{
    server.serve("/photo.jpg", largeJpeg(1600, 1200));
    const QUrl url = server.url("/photo.jpg");
    QObject owner;
    QImage got;
    ImageLoader::Source source = ImageLoader::Source::None;
    auto record = [&](const QImage& i, ImageLoader::Source s) { got = i; source = s; };
    auto fit = [](QSize size) { return [size] { return size; }; };

    loader->load(url, &owner, record, fit(QSize(160, 100)));
    ASSERT_TRUE(waitUntil([&] { return !got.isNull(); }, 10));
    EXPECT_EQ(source, ImageLoader::Source::Network);
    EXPECT_EQ(got.size(), QSize(160, 120));
    EXPECT_EQ(cache->diskSize(), largeJpeg(1600, 1200).size());

    EXPECT_EQ(loader->load(url, &owner, record, fit(QSize(80, 50))), 0u);
    EXPECT_EQ(source, ImageLoader::Source::Memory);
    EXPECT_EQ(got.size(), QSize(160, 120));

    EXPECT_EQ(loader->load(url, &owner, record, fit(QSize(400, 300))), 0u);
    EXPECT_EQ(source, ImageLoader::Source::Disk);
    EXPECT_EQ(got.size(), QSize(400, 300));
    EXPECT_EQ(server.hits("/photo.jpg"), 1);
}

// Pictures are decoded on a worker. Until that is done the transfer is under
// way, and a pending request for the fences; a request for the same picture
// joins it (decoded again only for a size not decoded yet), and one cancelled
// meanwhile never completes.
TEST_F(ImageLoading, PicturesAreDecodedOffTheMainThreadAndStayUnderWayUntilDone)
{
    QSemaphore gate;
    struct Opened { // a failed check leaves no worker waiting
        QSemaphore& gate;
        ~Opened() { gate.release(8); }
    } opened{gate};
    std::atomic<int> decodes{0};
    std::atomic<QThread*> decodedOn{nullptr};
    downloader->setDecoder([&](const QByteArray& data, QSize fit) {
        decodedOn = QThread::currentThread();
        ++decodes;
        gate.acquire();
        return ImageDecoder::decode(data, fit);
    });
    QObject owner;
    std::vector<QSize> got;
    auto record = [&](const ImageDownloader::Result& r) { got.push_back(r.image.size()); };
    const QUrl url = server.url("/red.png");
    downloader->download(url, &owner, record);
    const auto cancelled = downloader->download(url, &owner, record);
    ASSERT_TRUE(waitUntil([&] { return decodes == 1; }, 10));
    EXPECT_NE(decodedOn.load(), QThread::currentThread());
    EXPECT_EQ(downloader->activeCount(), 1);
    EXPECT_EQ(HttpTask::pendingCount(), 1);
    downloader->cancel(cancelled);
    downloader->download(url, &owner, record, [] { return QSize(2, 2); });

    gate.release();
    ASSERT_TRUE(waitUntil([&] { return decodes == 2; }, 10));
    EXPECT_EQ(got, std::vector<QSize>{QSize(4, 4)});
    EXPECT_EQ(HttpTask::pendingCount(), 1);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return downloader->activeCount() == 0; }, 10));
    EXPECT_EQ(got, (std::vector<QSize>{QSize(4, 4), QSize(2, 2)}));
    EXPECT_EQ(HttpTask::pendingCount(), 0);
    EXPECT_EQ(server.hits("/red.png"), 1);
}
