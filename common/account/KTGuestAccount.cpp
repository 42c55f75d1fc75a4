#include "common/account/KTGuestAccount.h"

#include "common/net/AppConfig.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccount.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/Timer.h"

#include <QJsonObject>
#include <algorithm>

KTGuestAccount::KTGuestAccount(QObject* parent) : QObject(parent) {}

void KTGuestAccount::fetch()
{
    if (isBusy())
        return;
    request();
}

void KTGuestAccount::request()
{
    busy_ = true;
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kGuestPath), {}, nullptr,
        [this](const QJsonValue& json) {
            busy_ = false;
            // A reply without a usable account (no result, no token) is a
            // failure like any other: nothing is stored and it is tried again.
            const auto guest = JXHTTPTool::replyCode(json) == 200
                                   ? KTAccount::accountFromResult(json.toObject().value("result"))
                                   : std::nullopt;
            if (!guest) {
                requestFailed();
                return;
            }
            // A retry never replaces an account that a login stored meanwhile.
            if (failures_ == 0 || !KTAccountTool::account())
                KTAccountTool::saveAccount(*guest);
            failures_ = 0;
            retrying_ = false;
            emit stored();
        },
        [this](const kit::HttpError&) {
            busy_ = false;
            requestFailed();
        },
        this);
}

void KTGuestAccount::requestFailed()
{
    retryDelay_ = failures_ == 0 ? kFirstRetryDelay : std::min(retryDelay_ * 2, kMaxRetryDelay);
    ++failures_;
    emit failed(failures_);
    if (KTAccountTool::account())
        return; // a login has stored an account meanwhile
    retrying_ = true;
    kit::Timer::singleShot(retryDelay_, this, [this] {
        retrying_ = false;
        if (!KTAccountTool::account())
            request();
    });
}
