#pragma once

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace kit {

class HttpTask;

// Downloads pictures through the kit's HTTP client: each transfer is bounded
// in bytes as the socket delivers them, timed on the kit clock, and counted
// by the HTTP fences. Several requests for the same URL share one transfer;
// each decodes the picture to the size it asks for (ImageDecoder), so a
// picture is never decoded larger than its view needs. Completions run on
// the main thread; a request whose context object has gone, or that was
// cancelled, never completes.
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

    // The largest picture taken: a larger or endless one fails once this
    // much has come.
    static constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

    static ImageDownloader* shared();
    explicit ImageDownloader(QObject* parent = nullptr);
    ~ImageDownloader() override;

    // Answers 0 (and completes nothing) for an empty or non-HTTP URL.
    Token download(const QUrl& url, QObject* context, Completion completion, Fit fit = {});
    void cancel(Token token);
    void cancelAll();

    // Transfers under way.
    int activeCount() const { return int(operations_.size()); }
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
    };
    struct Operation {
        quint64 id = 0;
        QPointer<HttpTask> task;
        std::vector<Waiter> waiters;
    };

    void finished(const QUrl& url, quint64 id, const QByteArray& data, const QString& error);
    static void stop(Operation& op);

    HttpClient client_;
    QHash<QUrl, Operation> operations_;
    QHash<Token, QUrl> urlOfToken_;
    Token nextToken_ = 1;
    quint64 nextOperation_ = 1;
};

} // namespace kit
