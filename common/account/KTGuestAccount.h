#pragma once

#include <QObject>

// Fetches a guest account and stores it: the request start-up and log-out
// both send. When it fails (no network, or a code other than 200) it tries
// again on the kit clock, 2 s later, then 4, 8, ... up to a minute, until an
// account is stored. An account stored meanwhile (a login) is never
// replaced, and ends the retries. The object stops with its parent.
class KTGuestAccount : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kGuestPath = "Api/User/accesstoken/username/userpwd/";
    static constexpr double kFirstRetryDelay = 2.0;
    static constexpr double kMaxRetryDelay = 60.0;

    explicit KTGuestAccount(QObject* parent = nullptr);

    // Sends the request (unless one is under way or scheduled).
    void fetch();

    // The delay of the retry scheduled last; whether one is scheduled.
    double retryDelay() const { return retryDelay_; }
    bool isRetrying() const { return retrying_; }
    bool isBusy() const { return busy_ || retrying_; }
    int failures() const { return failures_; }

signals:
    // A guest account has been stored.
    void stored();
    // A request failed; `failures` counts them since the last success.
    void failed(int failures);

private:
    void request();
    void requestFailed();

    double retryDelay_ = 0;
    int failures_ = 0;
    bool retrying_ = false;
    bool busy_ = false;
};
