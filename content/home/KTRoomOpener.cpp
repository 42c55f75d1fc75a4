#include "content/home/KTRoomOpener.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "live/room/KTPlayController.h"
#include "live/room/KTPlayerTool.h"
#include "live/room/KTStreamModelOne.h"
#include "platform/core/data/Json.h"
#include "platform/media/engine/MediaEngine.h"
#include "platform/net/WebSocketClient.h"
#include "platform/ui/view/ViewController.h"

#include <QJsonObject>
#include <QUrl>

namespace {
constexpr const char* kRoomPath = "Api/liveDetail/getvideos";
}

KTRoomOpener::KTRoomOpener(kit::ViewController* screen) : QObject(screen), screen_(screen) {}

void KTRoomOpener::open(const KTPlayModel& model)
{
    if (model.isFiller() || !screen_)
        return;
    if (opening_ || screen_->presentedViewController())
        return;
    opening_ = true;
    // The room's cover is drawn meanwhile, on the drawing thread; started
    // first, so that starting that thread never waits for the dynamic
    // loader, which the media engine's load holds.
    cover_ = KTPlayController::prepareCover();
    // The room will play and chat: the media engine and the network's TLS
    // are set up meanwhile, each on a thread of its own, so the room's first
    // play and its socket wait for them without stopping a frame.
    kit::WebSocketClient::prepare();
    kit::MediaEngine::prepare();
    QVariantMap params;
    // Without a stored account the request goes without a token.
    if (auto account = KTAccountTool::account(); account && !account->token.isNull())
        params.insert("accesstoken", account->token);
    params.insert("roomid", model.roomid);
    const QString roomid = model.roomid;
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + kRoomPath, params, nullptr,
        [this, roomid](const QJsonValue& reply) {
            opening_ = false;
            // Held until the room presented below has taken it.
            const std::shared_ptr<kit::VectorImage> cover = std::move(cover_);
            if (!screen_ || JXHTTPTool::replyCode(reply) != 200 || screen_->presentedViewController())
                return;
            const QJsonObject top = reply.toObject();
            const auto stream = kit::Mapper::fromJson<KTStreamModelOne>(top.value("result").toObject());
            const QString playUrl = KTPlayerTool::getPlayerUrl(stream);
            // The follow state as text; a reply without it reads as not followed.
            const QJsonValue foucus = top.value("foucus");
            const QString focus = foucus.isUndefined() || foucus.isNull() ? QStringLiteral("0") : kit::Json::text(foucus);
            // Not shown (no window): nothing else owns it, and it goes.
            auto player = std::make_unique<KTPlayController>();
            player->setUrl(QUrl(playUrl));
            player->setRoomid(roomid);
            player->setFocus(focus);
            player->setNickname(kit::Json::text(top.value("nickname")));
            player->setHeadimage(kit::Json::text(top.value("headimage")));
            screen_->present(std::move(player), true);
        },
        [this](const kit::HttpError&) {
            opening_ = false;
            cover_.reset();
            HUDHelper::showError("请求数据失败");
        },
        this);
}
