#include "platform/net/HttpTask.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Timer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace kit {

QNetworkAccessManager* HttpTask::networkManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

namespace {
int g_pending = 0; // main thread
} // namespace

int HttpTask::pendingCount() { return g_pending; }

void HttpTask::settled()
{
    if (pending_) {
        pending_ = false;
        --g_pending;
    }
}

HttpTask::HttpTask(Setup setup) : setup_(std::move(setup))
{
    ++g_pending;
    context_ = setup_.context;
    hadContext_ = setup_.context != nullptr;
    setup_.context = nullptr;
}

HttpTask::~HttpTask()
{
    settled();
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void HttpTask::start()
{
    if (finished_)
        return;
    QNetworkRequest request = setup_.request;
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkAccessManager* manager = networkManager();
    reply_ = setup_.method == "GET" ? manager->get(request)
                                    : manager->sendCustomRequest(request, setup_.method, setup_.body);

    const bool isGet = setup_.method == "GET";
    connect(reply_, &QNetworkReply::downloadProgress, this,
            [this, isGet](qint64 done, qint64 total) { onProgress(done, total, isGet); });
    connect(reply_, &QNetworkReply::uploadProgress, this,
            [this, isGet](qint64 done, qint64 total) { onProgress(done, total, !isGet); });
    connect(reply_, &QNetworkReply::finished, this, &HttpTask::onFinished);

    lastActivity_ = Clock::now();
    if (setup_.timeout > 0)
        armTimeout(setup_.timeout);
}

void HttpTask::cancel()
{
    if (finished_)
        return;
    finished_ = true;
    if (timeoutTimer_)
        timeoutTimer_->invalidate();
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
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

void HttpTask::onTimeoutCheck()
{
    if (finished_)
        return;
    // Data that moved since the timer was set pushes the deadline on.
    const double idle = Clock::now() - lastActivity_;
    if (idle + 1e-6 < setup_.timeout) {
        armTimeout(setup_.timeout - idle);
        return;
    }
    timedOut_ = true;
    if (reply_)
        reply_->abort(); // finishes the reply, which reports the timeout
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
    if (finished_ || !reply_)
        return;
    finished_ = true;
    if (timeoutTimer_)
        timeoutTimer_->invalidate();

    QNetworkReply* reply = reply_;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString url = reply->url().toString(QUrl::RemoveQuery);

    HttpError error;
    error.httpStatus = status;
    if (timedOut_) {
        error.kind = HttpError::Kind::Timeout;
        error.message = QStringLiteral("The request timed out (%1 s without data): %2")
                            .arg(setup_.timeout).arg(url);
        return finishWithError(error);
    }
    if (status == 0) {
        error.kind = HttpError::Kind::Transport;
        error.message = reply->errorString();
        return finishWithError(error);
    }
    const QByteArray body = reply->readAll();
    error.body = body;
    if (status < 200 || status > 299) {
        error.kind = HttpError::Kind::Status;
        error.message = QStringLiteral("Request failed: HTTP %1 from %2").arg(status).arg(url);
        return finishWithError(error);
    }
    if (reply->error() != QNetworkReply::NoError) {
        // A good status but the connection broke before the body was complete.
        error.kind = HttpError::Kind::Transport;
        error.message = reply->errorString();
        return finishWithError(error);
    }
    // An empty body (or the lone blank some servers send) decodes to nothing.
    if (body.isEmpty() || body == " ")
        return finishWithValue(QJsonValue(QJsonValue::Null));

    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (!accepts(contentType)) {
        error.kind = HttpError::Kind::ContentType;
        error.message = QStringLiteral("Request failed: unacceptable content type \"%1\" from %2")
                            .arg(contentType, url);
        return finishWithError(error);
    }
    QString parseError;
    const QJsonValue value = Json::parse(body, &parseError);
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

void HttpTask::finishWithValue(const QJsonValue& value)
{
    if (setup_.success && contextAlive())
        setup_.success(value);
    settled();
    deleteLater();
}

} // namespace kit
