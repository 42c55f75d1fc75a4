#include "platform/net/ImageDownloader.h"

#include "platform/net/HttpTask.h"
#include "platform/net/ImageDecoder.h"

#include <utility>

namespace kit {

ImageDownloader* ImageDownloader::shared()
{
    static ImageDownloader* downloader = new ImageDownloader();
    return downloader;
}

ImageDownloader::ImageDownloader(QObject* parent) : QObject(parent)
{
    // Any content type: whether the bytes are a picture is the decoder's call.
    client_.setAcceptedContentTypes({});
    client_.setMaxReplyBytes(kMaxPictureBytes);
}

ImageDownloader::~ImageDownloader()
{
    cancelAll();
}

void ImageDownloader::stop(Operation& op)
{
    if (op.task)
        op.task->cancel();
}

ImageDownloader::Token ImageDownloader::download(const QUrl& url, QObject* context, Completion completion, Fit fit)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return 0;
    const Token token = nextToken_++;
    urlOfToken_.insert(token, url);
    auto it = operations_.find(url);
    if (it == operations_.end()) {
        const quint64 id = nextOperation_++;
        it = operations_.insert(url, Operation{id, nullptr, {}});
        it->task = client_.download(
            url, [this, url, id](const QByteArray& data) { finished(url, id, data, QString()); },
            [this, url, id](const HttpError& e) { finished(url, id, QByteArray(), e.message); }, this);
    }
    it->waiters.push_back(Waiter{token, context != nullptr, context, std::move(completion), std::move(fit)});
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
        Operation op = *it;
        operations_.erase(it);
        stop(op);
    }
}

void ImageDownloader::cancelAll()
{
    auto operations = std::exchange(operations_, {});
    urlOfToken_.clear();
    for (Operation& op : operations)
        stop(op);
}

void ImageDownloader::finished(const QUrl& url, quint64 id, const QByteArray& data, const QString& transferError)
{
    auto it = operations_.find(url);
    if (it == operations_.end() || it->id != id)
        return;
    std::vector<Waiter> waiters = std::move(it->waiters);
    operations_.erase(it);

    // One decode for each size asked for.
    std::vector<std::pair<QSize, ImageDecoder::Result>> decoded;
    auto decodedFor = [&](QSize fit) -> const ImageDecoder::Result& {
        for (const auto& d : decoded) {
            if (d.first == fit)
                return d.second;
        }
        decoded.emplace_back(fit, ImageDecoder::decode(data, fit));
        return decoded.back().second;
    };

    for (const Waiter& w : waiters) {
        // A completion may cancel the requests still waiting in this batch.
        if (!urlOfToken_.remove(w.token))
            continue;
        if (w.hasContext && !w.context)
            continue;
        if (!w.completion)
            continue;
        Result result;
        result.error = transferError;
        if (result.error.isEmpty()) {
            const ImageDecoder::Result& picture = decodedFor(w.fit ? w.fit() : QSize());
            if (picture.image.isNull()) {
                result.error = QStringLiteral("the data is not a picture, or too large a one");
            } else {
                result.image = picture.image;
                result.reduced = picture.reduced;
                result.data = data;
            }
        }
        w.completion(result);
    }
}

} // namespace kit
