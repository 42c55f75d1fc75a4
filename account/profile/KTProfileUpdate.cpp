#include "account/profile/KTProfileUpdate.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"

#include <QJsonObject>
#include <deque>

namespace {

struct Edit {
    KTProfileUpdate::Change change;
    KTProfileUpdate::Done done;
};

// The edits waiting for the one under way (the front one).
std::deque<Edit>& queue()
{
    static std::deque<Edit> edits;
    return edits;
}

void sendFront();

void finishFront(bool ok)
{
    KTProfileUpdate::Done done = std::move(queue().front().done);
    queue().pop_front();
    // The next edit goes out first: one that `done` adds then waits its turn.
    if (!queue().empty())
        sendFront();
    if (!ok)
        HUDHelper::showError(QStringLiteral("修改失败"));
    if (done)
        done(ok);
}

void sendFront()
{
    KTModifiModel model = KTProfileUpdate::modelFromAccount();
    queue().front().change(model);
    const QString token = model.accesstoken;
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(KTProfileUpdate::kUpdatePath),
        kit::Mapper::toJson(model).toVariantMap(), nullptr,
        [token](const QJsonValue& reply) {
            const bool ok = JXHTTPTool::replyCode(reply) == 200;
            // The reply's fields go onto the stored record: what it does not
            // carry (the expiry, a token or credentials it leaves out) stays.
            if (ok)
                KTAccountTool::update(token, [&reply](KTAccount& a) {
                    kit::Mapper::fill(a, reply.toObject().value("result").toObject());
                });
            finishFront(ok);
        },
        [](const kit::HttpError&) { finishFront(false); });
}

} // namespace

KTModifiModel KTProfileUpdate::modelFromAccount()
{
    const KTAccount a = KTAccountTool::account().value_or(KTAccount());
    KTModifiModel m;
    m.accesstoken = a.token;
    m.nickname = a.nickname;
    m.gender = a.gender;
    m.job = a.job;
    m.signature = a.signature;
    return m;
}

void KTProfileUpdate::send(Change change, Done done)
{
    queue().push_back(Edit{std::move(change), std::move(done)});
    if (queue().size() == 1)
        sendFront();
}
