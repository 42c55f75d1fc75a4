#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/ImageDecoder.h"
#include "platform/core/time/TimePoint.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kit {

class HttpTask;

// Downloads pictures through the kit's HTTP client: each transfer is bounded
// in bytes as the socket delivers them, timed on the kit clock, and counted
// by the HTTP fences. Several requests for the same URL share one transfer;
// each decodes the picture to the size it asks for (ImageDecoder), so a
// picture is never decoded larger than its view needs. The decoding runs on
// a worker of the shared thread pool, so a photo never holds a frame of the
// interface; until it is done the transfer still counts as under way (and as
// a pending request for the HTTP fences). Completions run on the main thread;
// a request whose context object has gone, or that was cancelled, never
// completes.
//
// A picture that failed (the transfer, or the bytes are no picture) is not
// asked for again for kFailureMemory seconds (kit clock): a request for it
// meanwhile fails at once, after the caller's call has returned, without a
// transfer. A page of views showing a broken or endless picture again and
// again costs one transfer a minute, not one per showing.
//
// Main thread only.
class ImageDownloader : public QObject {
    Q_OBJECT
public:
    struct Result {
        QImage image;      // null on failure
        QByteArray data;   // the bytes as received (empty on failure)
        QString error;     // empty on success
        bool reduced = false; // decoded smaller than the picture is
    };
    using Completion = std::function<void(const Result& result)>;
    // The device pixels the picture is wanted at, asked once it has come (a
    // view is laid out by then); empty for the screen.
    using Fit = std::function<QSize()>;
    using Token = quint64;
    // Turns the bytes into a picture covering a fit (ImageDecoder::decode).
    // Called on a worker thread.
    using Decoder = std::function<ImageDecoder::Result(const QByteArray& data, QSize fit)>;

    // The largest picture taken: a larger or endless one fails once this
    // much has come.
    static constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;
    // How long a failed picture is not asked for again.
    static constexpr double kFailureMemory = 60.0;
    // The error of a request answered from that memory.
    static QString failedLatelyError();

    static ImageDownloader* shared();
    explicit ImageDownloader(QObject* parent = nullptr);
    ~ImageDownloader() override;

    // Answers 0 (and completes nothing) for an empty or non-HTTP URL.
    Token download(const QUrl& url, QObject* context, Completion completion, Fit fit = {});
    // Whether url failed less than kFailureMemory seconds ago.
    bool failedLately(const QUrl& url) const;
    void cancel(Token token);
    void cancelAll();

    // Transfers under way, with those whose picture is being decoded.
    int activeCount() const { return int(operations_.size()); }
    // Replaces the decoder (a test watches where and when it runs).
    void setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }
    // A transfer during which nothing moves this long fails (kit clock).
    void setTimeout(double seconds) { client_.setTimeout(seconds); }
    void setMaxBytes(qint64 bytes) { client_.setMaxReplyBytes(bytes); }

private:
    struct Waiter {
        Token token;
        bool hasContext;
        QPointer<QObject> context;
        Completion completion;
        Fit fit;
        std::optional<QSize> wanted; // asked of fit once the bytes have come
    };
    using Decoded = std::vector<std::pair<QSize, ImageDecoder::Result>>;
    struct Operation {
        quint64 id = 0;
        QPointer<HttpTask> task;
        std::vector<Waiter> waiters;
        QByteArray data;             // the bytes received, while they are decoded
        std::shared_ptr<void> hold;  // keeps the request pending while they are
    };

    void finished(const QUrl& url, quint64 id, const QByteArray& data, const QString& error);
    void decodeOnWorker(Operation& op, const QUrl& url);
    void decoded(const QUrl& url, quint64 id, const Decoded& pictures);
    std::vector<Waiter> complete(std::vector<Waiter> waiters, const QString& error, const QByteArray& data,
                                 const Decoded& pictures);
    static void stop(Operation& op);
    void rememberFailure(const QUrl& url);

    HttpClient client_;
    Decoder decoder_;
    QHash<QUrl, Operation> operations_;
    QHash<Token, QUrl> urlOfToken_;
    QHash<QUrl, TimePoint> failedAt_; // kit clock; only failures not yet forgotten
    Token nextToken_ = 1;
    quint64 nextOperation_ = 1;
};

} // namespace kit
