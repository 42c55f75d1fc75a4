#include "account/profile/KTProfileUpdate.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/MainQueue.h"

#include <QJsonObject>
#include <deque>

namespace {

struct Edit {
    KTProfileUpdate::Change change;
    KTProfileUpdate::Done done;
    QString token; // of the account that made it
};

// The edits waiting for the one under way (the front one).
std::deque<Edit>& queue()
{
    static std::deque<Edit> edits;
    return edits;
}

void sendFront();

enum class Outcome { Stored, Failed, Dropped };

void finishFront(Outcome outcome)
{
    KTProfileUpdate::Done done = std::move(queue().front().done);
    queue().pop_front();
    // The next edit goes out first: one that `done` adds then waits its turn.
    if (!queue().empty())
        sendFront();
    if (outcome == Outcome::Failed)
        HUDHelper::showError(QStringLiteral("修改失败"));
    if (done)
        done(outcome == Outcome::Stored);
}

void sendFront()
{
    // An edit belongs to the account that made it: once that account has
    // gone (logged out, another one stored), it is dropped, never sent for
    // whoever is stored now.
    const QString token = KTAccountTool::token();
    if (token.isEmpty() || token != queue().front().token) {
        // Said to nobody: the account it was for is not here any more.
        kit::MainQueue::async([] { finishFront(Outcome::Dropped); });
        return;
    }
    KTModifiModel model = KTProfileUpdate::modelFromAccount();
    queue().front().change(model);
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
            finishFront(ok ? Outcome::Stored : Outcome::Failed);
        },
        [](const kit::HttpError&) { finishFront(Outcome::Failed); });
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
    queue().push_back(Edit{std::move(change), std::move(done), KTAccountTool::token()});
    if (queue().size() == 1)
        sendFront();
}
