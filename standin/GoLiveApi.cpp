/*
 * Binds the go-live route. After the token and host checks, it updates the host's own room with
 * the given title and category and puts it on the air. It then answers with the room's stream
 * description, publish key included.
 */
#include "standin/GoLiveApi.h"

#include "standin/ApiServer.h"
#include "standin/ContentApi.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"
#include "standin/SampleData.h"

#include "platform/core/data/Json.h"

namespace standin {

void GoLiveApi::install(ApiServer& server, SampleData& data)
{
    ApiServer* api = &server;
    server.route(QLatin1String(kGoLivePath), [&data, api](const HttpRequest& r) {
        const QString token = r.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (token.isEmpty() || !account)
            return HttpReply::envelope(kCodeBadToken, QStringLiteral("请先登录"));
        const QString ownRoom = kit::Json::text(account->value("roomid"));
        // A host needs usertype 2 and a non-empty roomid on the account.
        if (kit::Json::intValue(account->value("usertype")) != 2 || ownRoom.isEmpty())
            return HttpReply::envelope(kCodeRefused, QStringLiteral("请先进行主播认证"));
        const QString asked = r.param(QStringLiteral("roomid"));
        // An empty roomid parameter stands for the account's own room.
        if (!asked.isEmpty() && asked != ownRoom)
            return HttpReply::envelope(kCodeRefused, QStringLiteral("不是您的房间"));
        auto room = data.room(ownRoom);
        if (!room)
            return HttpReply::envelope(kCodeRefused, QStringLiteral("房间不存在"));

        const QString title = r.param(QStringLiteral("title"));
        if (!title.isEmpty())
            room->roomtitle = title;
        // A missing type, one that does not parse (toInt gives 0), or one out of range leaves the
        // category unchanged.
        const int type = r.param(QStringLiteral("type")).toInt();
        if (type >= SampleRoom::Stocks && type <= SampleRoom::Life)
            room->category = type;
        // The edited copy is written back to the store before the room goes live, then read again
        // so the reply reflects the store after setRoomLive.
        data.addRoom(*room);
        if (!room->live)
            data.setRoomLive(ownRoom, true);
        room = data.room(ownRoom);

        const QString webHost = QStringLiteral("%1:%2").arg(api->host().toString()).arg(api->port());
        return HttpReply::json(QJsonObject{
            {"code", 200},
            {"result", ContentApi::streamDescription(*room, data.rtmpHost(), webHost, true)}});
    });
}

} // namespace standin
