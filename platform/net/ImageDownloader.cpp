/*
 * Requests are grouped by URL into one Operation, which starts a single HTTP download and gathers
 * one Waiter per token. urlOfToken_ holds every live token, so a token missing from it counts as
 * cancelled. When the bytes come, finished() keeps them in the operation and decodeOnWorker()
 * decodes them once for each distinct size on the worker pool. decoded() then completes each
 * waiter whose size was made and starts another round for the rest. Each operation carries an id
 * from nextOperation_, so late replies of a cancelled or replaced operation are dropped.
 */
#include "platform/net/ImageDownloader.h"

#include "platform/core/time/Clock.h"
#include "platform/core/time/Guard.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/WorkerPool.h"
#include "platform/net/HttpTask.h"

#include <algorithm>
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

QString ImageDownloader::failedLatelyError()
{
    return QStringLiteral("the picture failed a moment ago; it is not asked for again yet");
}

bool ImageDownloader::failedLately(const QUrl& url) const
{
    const auto it = failedAt_.constFind(url);
    // Example: a failure remembered at 10 s keeps this true until just before 70 s on the kit
    // clock; from 70 s on, a request transfers again.
    return it != failedAt_.constEnd() && Clock::now() - *it < kFailureMemory;
}

void ImageDownloader::rememberFailure(const QUrl& url)
{
    const TimePoint now = Clock::now();
    // Stale entries are dropped on each insert, so failedAt_ holds only failures younger than
    // kFailureMemory.
    failedAt_.removeIf([now](const auto& entry) { return now - entry.value() >= kFailureMemory; });
    failedAt_.insert(url, now);
}

ImageDownloader::Token ImageDownloader::download(const QUrl& url, QObject* context, Completion completion, Fit fit)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return 0;
    const Token token = nextToken_++;
    // The token is registered even when it is answered from failedAt_, so it can still be
    // cancelled; with no operation behind it, cancel() only forgets it, and complete() then skips
    // it.
    urlOfToken_.insert(token, url);
    if (failedLately(url)) {
        // Fails as a transfer would, after this call: the caller may keep
        // the token (and cancel it) first.
        std::vector<Waiter> waiter{Waiter{token, context != nullptr, context, std::move(completion), {}, std::nullopt}};
        MainQueue::async(this, [this, waiter]() mutable { complete(std::move(waiter), failedLatelyError(), {}, {}); });
        return token;
    }
    auto it = operations_.find(url);
    if (it == operations_.end()) {
        const quint64 id = nextOperation_++;
        it = operations_.insert(url, Operation{id, nullptr, {}, {}, {}});
        it->task = client_.download(
            url, [this, url, id](const QByteArray& data) { finished(url, id, data, QString()); },
            [this, url, id](const HttpError& e) { finished(url, id, QByteArray(), e.message); }, this);
    }
    // hasContext tells a request made without a context from one whose context has since been
    // destroyed, because the QPointer then reads null.
    it->waiters.push_back(Waiter{token, context != nullptr, context, std::move(completion), std::move(fit), std::nullopt});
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
    // Only the last waiter of an operation stops it; until then the shared transfer goes on for
    // the others.
    if (waiters.empty()) {
        // During decoding the task is already null, so nothing is cancelled, and decoded() later
        // finds the operation gone and drops the pictures.
        Operation op = *it;
        operations_.erase(it);
        stop(op);
    }
}

void ImageDownloader::cancelAll()
{
    // operations_ is emptied before any task is stopped, so any reply arriving afterwards finds no
    // operation.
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
    if (!transferError.isEmpty()) {
        std::vector<Waiter> waiters = std::move(it->waiters);
        operations_.erase(it);
        rememberFailure(url);
        complete(std::move(waiters), transferError, {}, {});
        return;
    }
    // The transfer is over; the operation stays, joined by any request for
    // the same picture, until its decoding is done.
    it->task = nullptr;
    it->data = data;
    it->hold = HttpTask::holdPending();
    decodeOnWorker(*it, url);
}

void ImageDownloader::decodeOnWorker(Operation& op, const QUrl& url)
{
    // One decode for each size asked for, at the size the view has now.
    std::vector<QSize> fits;
    // Example: waiters wanting 300x300, 300x300 and an empty size give two decodes, one for
    // 300x300 and one for QSize(), which coverSize treats as kScreenFit. Each waiter's Fit is
    // asked only once and its answer is kept across rounds.
    for (Waiter& w : op.waiters) {
        if (!w.wanted)
            w.wanted = w.fit ? w.fit() : QSize();
        if (std::find(fits.begin(), fits.end(), *w.wanted) == fits.end())
            fits.push_back(*w.wanted);
    }
    Decoder decoder = decoder_ ? decoder_ : [](const QByteArray& bytes, QSize fit) {
        return ImageDecoder::decode(bytes, fit);
    };
    auto onMain = guardOnMain(this, [this, url, id = op.id](const std::shared_ptr<Decoded>& pictures) {
        decoded(url, id, *pictures);
    });
    // The worker captures the bytes and the size list, not the operation, which may be erased or
    // replaced while it runs.
    WorkerPool::start([onMain, decoder = std::move(decoder), data = op.data, fits] {
        auto pictures = std::make_shared<Decoded>();
        for (const QSize fit : fits)
            pictures->emplace_back(fit, decoder(data, fit));
        onMain(pictures);
    });
}

void ImageDownloader::decoded(const QUrl& url, quint64 id, const Decoded& pictures)
{
    auto it = operations_.find(url);
    if (it == operations_.end() || it->id != id)
        return; // cancelled while it was decoded
    Operation op = std::move(*it);
    operations_.erase(it);
    // A failure is remembered only when every size came out null; an empty list does not count.
    if (!pictures.empty()
        && std::all_of(pictures.begin(), pictures.end(), [](const auto& p) { return p.second.image.isNull(); }))
        rememberFailure(url);
    // Waiters that joined during decoding have no wanted size yet, so complete() finds no picture
    // for them and hands them back here.
    std::vector<Waiter> rest = complete(std::move(op.waiters), QString(), op.data, pictures);
    if (rest.empty())
        return;
    // Requests that came while it was decoded, for a size not decoded yet.
    auto again = operations_.find(url);
    // A completion may already have asked for this URL again and so created a new operation; the
    // leftovers join it instead of starting a second one.
    if (again != operations_.end()) {
        for (Waiter& w : rest)
            again->waiters.push_back(std::move(w));
        return;
    }
    // The finished operation is reused with its bytes and hold under a fresh id, so no second
    // transfer is made.
    op.id = nextOperation_++;
    op.waiters = std::move(rest);
    again = operations_.insert(url, std::move(op));
    decodeOnWorker(*again, url);
}

std::vector<ImageDownloader::Waiter> ImageDownloader::complete(std::vector<Waiter> waiters, const QString& error,
                                                               const QByteArray& data, const Decoded& pictures)
{
    std::vector<Waiter> rest;
    for (Waiter& w : waiters) {
        // A completion may cancel the requests still waiting in this batch.
        if (!urlOfToken_.contains(w.token))
            continue;
        if ((w.hasContext && !w.context) || !w.completion) {
            urlOfToken_.remove(w.token);
            continue;
        }
        Result result;
        result.error = error;
        // On a transfer error this branch is skipped, so every waiter completes with the error and
        // rest stays empty.
        if (error.isEmpty()) {
            const auto picture = std::find_if(pictures.begin(), pictures.end(), [&w](const auto& p) {
                return w.wanted && p.first == *w.wanted;
            });
            if (picture == pictures.end()) {
                rest.push_back(std::move(w));
                continue;
            }
            if (picture->second.image.isNull()) {
                result.error = QStringLiteral("the data is not a picture, or too large a one");
            } else {
                result.image = picture->second.image;
                result.reduced = picture->second.reduced;
                result.data = data;
            }
        }
        // The token is forgotten before the completion runs, so cancelling it from inside the
        // completion does nothing.
        urlOfToken_.remove(w.token);
        w.completion(result);
    }
    return rest;
}

} // namespace kit
