#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/NetworkEngine.h"
#include "platform/core/time/TimePoint.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace kit {

class Timer;

// One running request of an HttpClient. It lives on the main thread and
// deletes itself after it has finished and reported.
class HttpTask : public QObject {
    Q_OBJECT
public:
    ~HttpTask() override;

    // Stops the transfer; nothing is reported afterwards.
    void cancel();
    bool isFinished() const { return finished_; }

    // Requests sent whose reply has not been reported (or cancelled) yet.
    static int pendingCount();
    // Work a reply's handler carries on with after the report (a picture
    // decoded on a worker): the request counts as pending until the last
    // copy of the answer is dropped. Make and drop it on the main thread.
    static std::shared_ptr<void> holdPending();

    // The most the network layer holds for a reply before we take it: with
    // a bound on its buffer it stops reading the socket until we have read,
    // so a reply larger than the client's bound cannot fill the memory from
    // the network thread while the main thread is busy.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    // What replies have held since resetReplyPeaks(): the most one reply's
    // body held at once (never more than its client's bound and one read),
    // and the most the network layer handed over at one read (never more
    // than kReadBufferBytes). Main thread.
    struct ReplyPeaks {
        qint64 body = 0;
        qint64 read = 0;
    };
    static ReplyPeaks replyPeaks();
    static void resetReplyPeaks();

private:
    friend class HttpClient;
    struct Setup {
        QByteArray method;
        NetworkEngine::Request request; // its method and body are those above
        QByteArray body;
        QStringList acceptedContentTypes;
        double timeout = 0;
        double deadline = 0;
        qint64 maxReplyBytes = 0;
        HttpClient::Progress progress;
        HttpClient::Success success;
        HttpClient::DataSuccess dataSuccess; // set: the body is handed over undecoded
        HttpClient::Failure failure;
        QObject* context = nullptr;
    };
    explicit HttpTask(Setup setup);

    void start();
    // Starts the task now, or when requests are released if they are held.
    void startOrHold();
    static void hold();
    static void release();
    void onProgress(qint64 done, qint64 total, bool reportable);
    void onReadyRead();
    void take(const QByteArray& read); // appends to the body
    void onFinished();
    void armTimeout(double seconds);
    double nextCheckIn() const;
    void onTimeoutCheck();
    void abortTooLarge();
    bool contextAlive() const;
    bool accepts(const QString& contentType) const;
    void finishParsed(const QJsonValue& value, const QString& parseError, HttpError error,
                      const QString& url);
    void finishWithError(HttpError error);
    void finishWithValue(const QJsonValue& value);
    void finishWithData(const QByteArray& body);
    void settled(); // reported or cancelled: no longer pending

    // Bodies larger than this are decoded off the main thread.
    static constexpr qsizetype kParseOnWorkerBytes = 256 * 1024;

    Setup setup_;
    QPointer<QObject> context_;
    bool hadContext_ = false;
    std::unique_ptr<NetworkTransfer> transfer_; // kept until the task goes
    QPointer<Timer> timeoutTimer_;
    QByteArray body_; // what has been read of the reply body so far
    TimePoint lastActivity_;
    TimePoint startedAt_;
    bool timedOut_ = false;
    bool deadlinePassed_ = false;
    bool tooLarge_ = false;
    bool finished_ = false;
    bool pending_ = true;
};

} // namespace kit
