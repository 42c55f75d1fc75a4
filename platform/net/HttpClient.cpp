/*
 * Builds HttpTask setups for GET, form POST, JSON POST and raw downloads, and encodes parameter
 * dictionaries as text. Each request method fills in the method, URL, headers, body and callbacks.
 * launch() then copies in the client's accepted content types, timeout, deadline and reply size
 * limit, creates the task and starts it on the main thread; from another thread it posts the start
 * there. holdRequests() and releaseRequests() forward to HttpTask. Parameter values become text
 * through parameterText() and descriptionText(). queryString() joins them into escaped key=value
 * pairs, which urlWithQuery() appends to a URL.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/time/MainQueue.h"
#include "platform/net/HttpTask.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QMetaObject>

namespace kit {

HttpClient::HttpClient() : acceptedContentTypes_(defaultAcceptedContentTypes()) {}

QStringList HttpClient::defaultAcceptedContentTypes()
{
    return {QStringLiteral("application/json"), QStringLiteral("text/json"),
            QStringLiteral("text/javascript")};
}

HttpTask* HttpClient::GET(const QString& url, const QVariantMap& params, Progress progress,
                          Success success, Failure failure, QObject* context) const
{
    // Only the method string differs from POST; start() decides where the parameters go.
    return start("GET", url, params, std::move(progress), std::move(success), std::move(failure),
                 context);
}

HttpTask* HttpClient::POST(const QString& url, const QVariantMap& params, Progress progress,
                           Success success, Failure failure, QObject* context) const
{
    return start("POST", url, params, std::move(progress), std::move(success), std::move(failure),
                 context);
}

HttpTask* HttpClient::POSTJSON(const QString& url, const QJsonObject& body, Progress progress,
                               Success success, Failure failure, QObject* context) const
{
    HttpTask::Setup s;
    s.method = "POST";
    s.request.url = QUrl(url);
    // The content type is set here because launch() adds no headers.
    s.request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    // Compact form: the JSON text carries no indentation or line breaks.
    s.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    s.progress = std::move(progress);
    s.success = std::move(success);
    s.failure = std::move(failure);
    s.context = context;
    return launch(std::move(s));
}

HttpTask* HttpClient::start(const QByteArray& method, const QString& url, const QVariantMap& params,
                            Progress progress, Success success, Failure failure,
                            QObject* context) const
{
    HttpTask::Setup s;
    s.method = method;
    // GET sends the parameters in the URL. Every other method sends them as a form body with the
    // matching content type, and an empty map gives an empty body.
    if (method == "GET") {
        s.request.url = urlWithQuery(url, params);
    } else {
        s.request.url = QUrl(url);
        s.request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
        s.body = queryString(params);
    }
    s.progress = std::move(progress);
    s.success = std::move(success);
    s.failure = std::move(failure);
    s.context = context;
    return launch(std::move(s));
}

HttpTask* HttpClient::download(const QUrl& url, DataSuccess success, Failure failure, QObject* context) const
{
    HttpTask::Setup s;
    s.method = "GET";
    s.request.url = url;
    // Only dataSuccess is set, so the reply body is handed over without JSON decoding and no
    // progress callback is attached.
    s.dataSuccess = std::move(success);
    s.failure = std::move(failure);
    s.context = context;
    return launch(std::move(s));
}

// Takes the client's settings into the task and starts it on the main thread.
template <class Setup>
HttpTask* HttpClient::launch(Setup s) const
{
    // The settings are copied at launch, so later changes to the client do not reach tasks already
    // started.
    s.acceptedContentTypes = acceptedContentTypes_;
    s.timeout = timeout_;
    s.deadline = deadline_;
    s.maxReplyBytes = maxReplyBytes_;
    auto* task = new HttpTask(std::move(s));
    if (MainQueue::isMainThread()) {
        task->startOrHold();
    } else {
        // A queued call runs in the thread its receiver belongs to, so the task moves to the
        // application's main thread first and startOrHold() then runs there.
        task->moveToThread(QCoreApplication::instance()->thread());
        QMetaObject::invokeMethod(task, [task] { task->startOrHold(); }, Qt::QueuedConnection);
    }
    return task;
}

void HttpClient::holdRequests() { HttpTask::hold(); }

void HttpClient::releaseRequests() { HttpTask::release(); }

QString HttpClient::parameterText(const QVariant& value)
{
    // Switching on the stored type sends a byte array as description text rather than raw bytes,
    // and a bool as 1 or 0 rather than "true".
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QString();
    case QMetaType::QByteArray:
        return descriptionText(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    // Character types count as numbers, so a char holding 'A' travels as 65.
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest precision gives the fewest digits that read back as the same double: 0.1
        // travels as "0.1" and 2.0 as "2".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        // Strings and every other type go through QVariant's own text conversion.
        return value.toString();
    }
}

QString HttpClient::descriptionText(const QByteArray& data)
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    // Reserves two digits per byte, a blank per four bytes and the two brackets: six bytes need 2
    // + 12 + 1 = 15 characters.
    out.reserve(2 + data.size() * 2 + data.size() / 4);
    out += QLatin1Char('<');
    for (qsizetype i = 0; i < data.size(); ++i) {
        // A blank goes before bytes 4, 8 and so on, never before the first byte and never after
        // the last group.
        if (i > 0 && i % 4 == 0)
            out += QLatin1Char(' ');
        const auto b = static_cast<unsigned char>(data[i]);
        // The high nibble comes first: 0xab gives "a" and then "b".
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 0x0f]);
    }
    out += QLatin1Char('>');
    return out;
}

QByteArray HttpClient::percentEscape(const QString& text)
{
    // toPercentEncoding keeps exactly the unreserved set of RFC 3986.
    return text.toUtf8().toPercentEncoding();
}

QByteArray HttpClient::queryString(const QVariantMap& params)
{
    QByteArray out;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        // The separator goes only between pairs, and an empty map gives an empty byte array.
        if (!out.isEmpty())
            out += '&';
        out += percentEscape(it.key());
        out += '=';
        // A null value still sends its key, as "key=".
        out += percentEscape(parameterText(it.value()));
    }
    return out;
}

QUrl HttpClient::urlWithQuery(const QString& url, const QVariantMap& params)
{
    // With no parameters the URL is used as given, without being re-encoded.
    if (params.isEmpty())
        return QUrl(url);
    const QUrl base(url);
    // The parameters are appended to the encoded form so the escaped bytes stay as they are. A URL
    // that already has a query gets "&" rather than a second "?": "p?a=1" with {b: 2} becomes
    // "p?a=1&b=2".
    QByteArray full = base.toEncoded();
    full += base.hasQuery() ? '&' : '?';
    full += queryString(params);
    return QUrl::fromEncoded(full);
}

} // namespace kit
