#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace kit {

// Downloads pictures over HTTP. Several requests for the same URL share one
// transfer. Completions run on the main thread; a request whose context
// object has gone, or that was cancelled, never completes.
//
// Main thread only.
class ImageDownloader : public QObject {
    Q_OBJECT
public:
    // picture (null on failure), the bytes as received, and an error text
    // (empty on success).
    using Completion = std::function<void(const QImage& image, const QByteArray& data, const QString& error)>;
    using Token = quint64;

    static ImageDownloader* shared();
    explicit ImageDownloader(QObject* parent = nullptr);
    ~ImageDownloader() override;

    // Answers 0 (and completes nothing) for an empty or non-HTTP URL.
    Token download(const QUrl& url, QObject* context, Completion completion);
    void cancel(Token token);
    void cancelAll();

    // Transfers under way.
    int activeCount() const { return int(operations_.size()); }
    // A transfer that stalls this long fails (real time, network level).
    void setTimeout(double seconds) { timeoutMs_ = int(seconds * 1000); }

private:
    struct Waiter {
        Token token;
        bool hasContext;
        QPointer<QObject> context;
        Completion completion;
    };
    struct Operation {
        QPointer<QNetworkReply> reply;
        std::vector<Waiter> waiters;
    };

    void finished(QNetworkReply* reply, const QUrl& url);

    QNetworkAccessManager* network_;
    QHash<QUrl, Operation> operations_;
    QHash<Token, QUrl> urlOfToken_;
    Token nextToken_ = 1;
    int timeoutMs_ = 30000;
};

} // namespace kit
