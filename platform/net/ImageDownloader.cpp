#include "platform/net/ImageDownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kit {

ImageDownloader* ImageDownloader::shared()
{
    static ImageDownloader* downloader = new ImageDownloader();
    return downloader;
}

ImageDownloader::ImageDownloader(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this))
{
}

ImageDownloader::~ImageDownloader()
{
    cancelAll();
}

ImageDownloader::Token ImageDownloader::download(const QUrl& url, QObject* context, Completion completion)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return 0;
    const Token token = nextToken_++;
    urlOfToken_.insert(token, url);
    auto it = operations_.find(url);
    if (it == operations_.end()) {
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs_);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = network_->get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finished(reply, url); });
        it = operations_.insert(url, Operation{reply, {}});
    }
    it->waiters.push_back(Waiter{token, context != nullptr, context, std::move(completion)});
    return token;
}

void ImageDownloader::cancel(Token token)
{
    auto urlIt = urlOfToken_.find(token);
    if (urlIt == urlOfToken_.end())
        return;
    const QUrl url = *urlIt;
    urlOfToken_.erase(urlIt);
    auto it = operations_.find(url);
    if (it == operations_.end())
        return;
    auto& waiters = it->waiters;
    std::erase_if(waiters, [token](const Waiter& w) { return w.token == token; });
    if (waiters.empty()) {
        QPointer<QNetworkReply> reply = it->reply;
        operations_.erase(it);
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void ImageDownloader::cancelAll()
{
    const auto operations = std::exchange(operations_, {});
    urlOfToken_.clear();
    for (const Operation& op : operations) {
        if (op.reply) {
            op.reply->disconnect(this);
            op.reply->abort();
            op.reply->deleteLater();
        }
    }
}

void ImageDownloader::finished(QNetworkReply* reply, const QUrl& url)
{
    reply->deleteLater();
    auto it = operations_.find(url);
    if (it == operations_.end() || it->reply != reply)
        return;
    std::vector<Waiter> waiters = std::move(it->waiters);
    operations_.erase(it);

    QByteArray data;
    QImage image;
    QString error;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
    } else if (status != 0 && (status < 200 || status >= 300)) {
        error = QStringLiteral("HTTP status %1").arg(status);
    } else {
        data = reply->readAll();
        image = QImage::fromData(data);
        if (image.isNull())
            error = QStringLiteral("the data is not a picture");
    }
    if (!error.isEmpty())
        data.clear();

    for (const Waiter& w : waiters) {
        // A completion may cancel the requests still waiting in this batch.
        if (!urlOfToken_.remove(w.token))
            continue;
        if (w.hasContext && !w.context)
            continue;
        if (w.completion)
            w.completion(image, data, error);
    }
}

} // namespace kit
