#include "platform/net/HttpTask.h"

#include "platform/core/time/Clock.h"
#include "platform/core/time/Guard.h"
#include "platform/core/threads/HeapTrim.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/Timer.h"

#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/WorkerPool.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

namespace {
int g_pending = 0; // main thread
int g_holds = 0;   // main thread
HttpTask::ReplyPeaks g_peaks; // main thread
// A request, or a picture it brought, has ended: with none left under way,
// the heap gives back what the burst freed once things have settled.
void oneLessPending()
{
    if (--g_pending == 0)
        HeapTrim::afterWork();
}
std::vector<QPointer<HttpTask>>& held()
{
    static std::vector<QPointer<HttpTask>> tasks; // main thread
    return tasks;
}
} // namespace

void HttpTask::startOrHold()
{
    if (g_holds > 0)
        held().emplace_back(this);
    else
        start();
}

void HttpTask::hold() { ++g_holds; }

void HttpTask::release()
{
    if (g_holds == 0 || --g_holds > 0)
        return;
    // A task started here may make another: that one starts at once.
    const std::vector<QPointer<HttpTask>> tasks = std::exchange(held(), {});
    for (const QPointer<HttpTask>& task : tasks)
        if (task)
            task->start();
}

int HttpTask::pendingCount() { return g_pending; }

HttpTask::ReplyPeaks HttpTask::replyPeaks() { return g_peaks; }

void HttpTask::resetReplyPeaks() { g_peaks = {}; }

std::shared_ptr<void> HttpTask::holdPending()
{
    ++g_pending;
    return std::shared_ptr<void>(nullptr, [](void*) { oneLessPending(); });
}

void HttpTask::settled()
{
    if (pending_) {
        pending_ = false;
        oneLessPending();
    }
}

HttpTask::HttpTask(Setup setup) : setup_(std::move(setup))
{
    ++g_pending;
    context_ = setup_.context;
    hadContext_ = setup_.context != nullptr;
    setup_.context = nullptr;
}

HttpTask::~HttpTask() { settled(); }

void HttpTask::start()
{
    if (finished_)
        return;
    NetworkEngine* engine = NetworkEngine::shared();
    if (!engine) {
        MainQueue::async(this, [this] {
            if (finished_)
                return;
            finished_ = true;
            HttpError error;
            error.kind = HttpError::Kind::Transport;
            error.unreachable = true;
            error.message = QStringLiteral("the network engine is not available");
            finishWithError(error);
        });
        return;
    }
    const bool isGet = setup_.method == "GET";
    NetworkTransfer::Reports reports;
    reports.downloadProgress = [this, isGet](qint64 done, qint64 total) {
        if (setup_.maxReplyBytes > 0 && std::max(done, total) > setup_.maxReplyBytes)
            return abortTooLarge();
        onProgress(done, total, isGet);
    };
    reports.uploadProgress = [this, isGet](qint64 done, qint64 total) { onProgress(done, total, !isGet); };
    reports.finished = [this] { onFinished(); };
    reports.readyRead = [this] { onReadyRead(); };
    // A reply whose announced or received size passes the bound is cut off
    // at once; the network layer then holds at most one chunk beyond it.
    if (setup_.maxReplyBytes > 0) {
        reports.headersReceived = [this] {
            const qint64 length = transfer_ ? transfer_->contentLength() : -1;
            if (length > setup_.maxReplyBytes)
                abortTooLarge();
        };
    }
    NetworkEngine::Request request = setup_.request;
    request.method = setup_.method;
    request.body = setup_.body;
    request.readBufferBytes = kReadBufferBytes;
    transfer_ = engine->send(request, std::move(reports));

    lastActivity_ = startedAt_ = Clock::now();
    if (setup_.timeout > 0 || setup_.deadline > 0)
        armTimeout(nextCheckIn());
}

void HttpTask::cancel()
{
    if (finished_)
        return;
    finished_ = true;
    if (timeoutTimer_)
        timeoutTimer_->invalidate();
    transfer_.reset(); // ends the transfer without a report
    settled();
    deleteLater();
}

bool HttpTask::contextAlive() const { return !hadContext_ || context_; }

void HttpTask::onProgress(qint64 done, qint64 total, bool reportable)
{
    if (finished_)
        return;
    lastActivity_ = Clock::now();
    // The network layer closes an upload with a (0, 0) report: nothing to tell.
    if (done == 0 && total == 0)
        return;
    if (reportable && setup_.progress && contextAlive())
        setup_.progress(HttpProgress{done, total});
}

void HttpTask::armTimeout(double seconds)
{
    timeoutTimer_ = Timer::singleShot(seconds, this, [this] { onTimeoutCheck(); });
}

// Seconds until the earlier of the idle timeout (counted from the last data
// that moved) and the overall deadline (counted from the start).
double HttpTask::nextCheckIn() const
{
    const TimePoint now = Clock::now();
    double next = std::numeric_limits<double>::infinity();
    if (setup_.timeout > 0)
        next = std::min(next, lastActivity_ + setup_.timeout - now);
    if (setup_.deadline > 0)
        next = std::min(next, startedAt_ + setup_.deadline - now);
    return std::max(0.0, next);
}

void HttpTask::onTimeoutCheck()
{
    if (finished_)
        return;
    const TimePoint now = Clock::now();
    if (setup_.deadline > 0 && now - startedAt_ + 1e-6 >= setup_.deadline) {
        deadlinePassed_ = true;
    } else if (setup_.timeout > 0 && now - lastActivity_ + 1e-6 >= setup_.timeout) {
        timedOut_ = true;
    } else {
        // Data that moved since the timer was set pushes the idle timeout on.
        armTimeout(nextCheckIn());
        return;
    }
    if (transfer_)
        transfer_->abort(); // finishes the transfer, which reports the timeout
}

// The body is taken as it arrives, and counted against the bound here, at the
// socket's pace: the network layer's buffer never holds more than its own
// bound, and the body never more than the client's bound and one read.
void HttpTask::onReadyRead()
{
    if (finished_ || tooLarge_ || !transfer_)
        return;
    take(transfer_->readAll());
    if (setup_.maxReplyBytes > 0 && body_.size() > setup_.maxReplyBytes)
        abortTooLarge();
}

void HttpTask::take(const QByteArray& read)
{
    body_.append(read);
    g_peaks.read = std::max(g_peaks.read, qint64(read.size()));
    g_peaks.body = std::max(g_peaks.body, qint64(body_.size()));
}

void HttpTask::abortTooLarge()
{
    if (finished_ || tooLarge_)
        return;
    tooLarge_ = true;
    if (transfer_)
        transfer_->abort(); // finishes the transfer, which reports the error
}

bool HttpTask::accepts(const QString& contentType) const
{
    if (setup_.acceptedContentTypes.isEmpty())
        return true;
    const QString mediaType = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    for (const QString& t : setup_.acceptedContentTypes) {
        if (mediaType.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void HttpTask::onFinished()
{
    if (finished_ || !transfer_)
        return;
    finished_ = true;
    if (timeoutTimer_)
        timeoutTimer_->invalidate();

    NetworkTransfer* reply = transfer_.get();
    const int status = reply->httpStatus();
    const QString url = reply->url().toString(QUrl::RemoveQuery);

    if (!tooLarge_ && !timedOut_ && !deadlinePassed_) {
        take(reply->readAll()); // what arrived with the end of the reply
        tooLarge_ = setup_.maxReplyBytes > 0 && body_.size() > setup_.maxReplyBytes;
    }
    HttpError error;
    error.httpStatus = status;
    error.receivedBytes = body_.size();
    if (tooLarge_) {
        body_.clear();
        error.kind = HttpError::Kind::Transport;
        error.message = QStringLiteral("The reply from %1 is larger than %2 bytes")
                            .arg(url).arg(setup_.maxReplyBytes);
        return finishWithError(error);
    }
    if (timedOut_ || deadlinePassed_) {
        error.kind = HttpError::Kind::Timeout;
        error.message = timedOut_
            ? QStringLiteral("The request timed out (%1 s without data): %2").arg(setup_.timeout).arg(url)
            : QStringLiteral("The request took longer than %1 s: %2").arg(setup_.deadline).arg(url);
        return finishWithError(error);
    }
    if (status == 0) {
        error.kind = HttpError::Kind::Transport;
        error.unreachable = reply->unreachable();
        error.message = reply->errorString();
        return finishWithError(error);
    }
    const QByteArray body = std::exchange(body_, QByteArray());
    error.body = body;
    if (status < 200 || status > 299) {
        error.kind = HttpError::Kind::Status;
        error.message = QStringLiteral("Request failed: HTTP %1 from %2").arg(status).arg(url);
        return finishWithError(error);
    }
    if (reply->failed()) {
        // A good status but the connection broke before the body was complete.
        error.kind = HttpError::Kind::Transport;
        error.message = reply->errorString();
        return finishWithError(error);
    }
    // An empty body (or the lone blank some servers send) decodes to nothing.
    if (!setup_.dataSuccess && (body.isEmpty() || body == " "))
        return finishWithValue(QJsonValue(QJsonValue::Null));

    const QString contentType = reply->contentType();
    if (!accepts(contentType)) {
        error.kind = HttpError::Kind::ContentType;
        error.message = QStringLiteral("Request failed: unacceptable content type \"%1\" from %2")
                            .arg(contentType, url);
        return finishWithError(error);
    }
    if (setup_.dataSuccess)
        return finishWithData(body);
    // A large body is decoded on a worker thread, so the interface keeps its
    // frames; the result comes back here on the main thread.
    if (body.size() > kParseOnWorkerBytes) {
        using Parsed = std::shared_ptr<std::pair<QJsonValue, QString>>;
        auto parsedOnMain = guardOnMain(this, [this, error, url](const Parsed& parsed) {
            finishParsed(parsed->first, parsed->second, error, url);
        });
        WorkerPool::start([parsedOnMain, body] {
            auto parsed = std::make_shared<std::pair<QJsonValue, QString>>();
            parsed->first = Json::parse(body, &parsed->second);
            parsedOnMain(parsed);
        });
        return;
    }
    QString parseError;
    const QJsonValue value = Json::parse(body, &parseError);
    finishParsed(value, parseError, error, url);
}

void HttpTask::finishParsed(const QJsonValue& value, const QString& parseError, HttpError error,
                            const QString& url)
{
    if (value.isUndefined()) {
        error.kind = HttpError::Kind::Parse;
        error.message = QStringLiteral("The reply from %1 is not JSON: %2").arg(url, parseError);
        return finishWithError(error);
    }
    finishWithValue(value);
}

void HttpTask::finishWithError(HttpError error)
{
    if (setup_.failure && contextAlive())
        setup_.failure(error);
    settled();
    deleteLater();
}

void HttpTask::finishWithData(const QByteArray& body)
{
    if (setup_.dataSuccess && contextAlive())
        setup_.dataSuccess(body);
    settled();
    deleteLater();
}

void HttpTask::finishWithValue(const QJsonValue& value)
{
    if (setup_.success && contextAlive())
        setup_.success(value);
    settled();
    deleteLater();
}

} // namespace kit
