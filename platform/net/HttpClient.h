#pragma once

#include "platform/net/HttpError.h"
#include "platform/net/HttpProgress.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>


namespace kit {

class HttpTask;

// An HTTP client for JSON services. A client is a small set of settings (the
// content types its replies may carry, the timeout); each GET or POST starts
// an independent task, so a client may be a temporary.
//
// Parameters are a flat dictionary. Each value travels as its text (see
// parameterText), percent-escaped, keys in sorted order: in the query string
// of a GET, in an "application/x-www-form-urlencoded" body of a POST. No
// dictionary sends none.
//
// A reply succeeds when its status is 200-299, its content type is one the
// client accepts (when it has a body) and its body is a JSON object or array;
// the success callback gets the decoded value (null for an empty body).
// Anything else reaches the failure callback with an HttpError. Callbacks are
// optional, run on the main thread, and never run once the context object
// given with the request is gone (the transfer itself carries on).
class HttpClient {
public:
    using Progress = std::function<void(const HttpProgress&)>;
    using Success = std::function<void(const QJsonValue&)>;
    using Failure = std::function<void(const HttpError&)>;
    // The reply body as it came, for files such as pictures.
    using DataSuccess = std::function<void(const QByteArray& body)>;

    // A request fails with a timeout when no data has moved either way for
    // this long: long enough for a slow mobile link, short enough that a
    // user waiting on a spinner is not left there for minutes.
    static constexpr double kDefaultTimeout = 30.0;
    // However data trickles in, a request ends after this long in all: a
    // server that sends a byte now and then must not hold a caller forever.
    static constexpr double kDefaultDeadline = 60.0;
    // The largest reply body taken: API replies are a few kilobytes, so a
    // larger one is a fault (or a reply that never ends) and fails as a
    // transport error before it can fill the memory.
    static constexpr qint64 kDefaultMaxReplyBytes = 8 * 1024 * 1024;

    HttpClient();

    // Accepted reply content types (media type only, compared without case or
    // parameters). By default "application/json", "text/json" and
    // "text/javascript". An empty list accepts any type.
    QStringList acceptedContentTypes() const { return acceptedContentTypes_; }
    void setAcceptedContentTypes(const QStringList& types) { acceptedContentTypes_ = types; }
    static QStringList defaultAcceptedContentTypes();

    // Seconds without any transfer before the request fails; 0 means never.
    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }

    // Seconds from the start after which the request fails however much data
    // is still moving; 0 means never.
    double deadline() const { return deadline_; }
    void setDeadline(double seconds) { deadline_ = seconds; }

    // The largest reply body accepted, in bytes; 0 means no limit.
    qint64 maxReplyBytes() const { return maxReplyBytes_; }
    void setMaxReplyBytes(qint64 bytes) { maxReplyBytes_ = bytes; }

    // Start a request. The returned task deletes itself once it has finished:
    // hold it in a QPointer if you may cancel it. May be called from any
    // thread; the transfer and every callback run on the main thread.
    HttpTask* GET(const QString& url, const QVariantMap& params, Progress progress, Success success,
                  Failure failure, QObject* context = nullptr) const;
    HttpTask* POST(const QString& url, const QVariantMap& params, Progress progress, Success success,
                   Failure failure, QObject* context = nullptr) const;
    // A POST whose body is the JSON document of `body` ("application/json"),
    // for services that take a JSON request rather than a form.
    HttpTask* POSTJSON(const QString& url, const QJsonObject& body, Progress progress, Success success,
                       Failure failure, QObject* context = nullptr) const;
    // A GET whose body is handed over as it came instead of being decoded as
    // JSON (pictures and other files). The same bounds apply: the reply size,
    // the timeout, the deadline, the accepted content types and the status.
    HttpTask* download(const QUrl& url, DataSuccess success, Failure failure,
                       QObject* context = nullptr) const;

    // While requests are held (main thread), a request made starts only at
    // releaseRequests(), in the order they were made; it counts as pending
    // meanwhile and may be cancelled. The application holds them while it
    // builds its first window, so nothing of the network is set up before
    // that window has painted. Holds nest.
    static void holdRequests();
    static void releaseRequests();

    // The text a parameter value travels as: text as it is, whole numbers in
    // decimal, other numbers in their shortest exact form, true/false as 1/0,
    // binary data as its description text, nothing for a null value.
    static QString parameterText(const QVariant& value);
    // Binary data as text: "<", lower-case hex digits with a blank after every
    // four bytes but the last group, ">". {0x00,0x11,0xaa,0xbb,0xcc,0xdd}
    // reads "<0011aabb ccdd>"; no bytes read "<>".
    static QString descriptionText(const QByteArray& data);
    // UTF-8 bytes percent-escaped, keeping only A-Z a-z 0-9 - . _ ~ as they are.
    static QByteArray percentEscape(const QString& text);
    // "key=value&key=value" in sorted key order, both sides escaped.
    static QByteArray queryString(const QVariantMap& params);
    // The URL with the parameters appended as its query ("?" or "&").
    static QUrl urlWithQuery(const QString& url, const QVariantMap& params);

private:
    HttpTask* start(const QByteArray& method, const QString& url, const QVariantMap& params,
                    Progress progress, Success success, Failure failure, QObject* context) const;
    template <class Setup>
    HttpTask* launch(Setup setup) const;

    QStringList acceptedContentTypes_;
    double timeout_ = kDefaultTimeout;
    double deadline_ = kDefaultDeadline;
    qint64 maxReplyBytes_ = kDefaultMaxReplyBytes;
};

} // namespace kit
