/*
 * Serves the home, category, banner, room-opening and follow routes over a SampleData store, plus
 * the generated pictures those replies link to. install registers room, avatar and banner pictures
 * first, then binds one handler per path on the server. The handlers capture the store, the
 * pictures and the server, so all of them must outlive the server. List replies are built by tiles
 * from roomTile, room replies by streamDescription, and the kBanners table feeds both the banner
 * list and the banner pictures. Bad tokens get kCodeBadToken and rule refusals get kCodeRefused,
 * each through HttpReply::envelope.
 */
#include "standin/ContentApi.h"

#include "standin/ApiServer.h"
#include "standin/SampleData.h"
#include "standin/SamplePictures.h"

#include <QDateTime>
#include <QSize>

namespace standin {

namespace {
// One fixed banner. Its picture is a server-relative path that registerPictures also renders, and
// banners turns both picture and page into absolute URLs.
struct BannerSeed {
    const char* picture;
    const char* navtype;
    const char* roomid;  // the room it advertises, or none
    const char* adtype;  // "1" a room, "2" a page
    const char* page;    // the page of an adtype "2" banner, a server path
};
// Banners are served in this order, and each entry's index also sets its picture hue in
// registerPictures.
const BannerSeed kBanners[] = {
    {"static/banner/1.jpg", "黄金白银走势 正在直播", "1301", "1", ""},
    {"static/banner/2.jpg", "新手炒股第一课", "1106", "1", ""},
    {"static/banner/3.jpg", "理财知识 每周更新", "", "2", "index.php/Home/Index/news"},
};

// Pixel sizes passed to SamplePictures::add for room pictures, host avatars and banners.
const QSize kRoomPictureSize(360, 300);
const QSize kAvatarSize(120, 120);
const QSize kBannerSize(750, 320);

// Base hue of a category's pictures; any category other than the three named here gets 130.
int categoryHue(int category)
{
    switch (category) {
    case SampleRoom::Stocks: return 0;
    case SampleRoom::Futures: return 210;
    case SampleRoom::PreciousMetals: return 40;
    default: return 130;
    }
}

// Shorthands for the two error envelopes; badToken always carries the same login message.
HttpReply refused(const QString& why) { return HttpReply::envelope(ContentApi::kCodeRefused, why); }
HttpReply badToken() { return HttpReply::envelope(ContentApi::kCodeBadToken, QStringLiteral("请先登录")); }

// A positive page number, 1 when absent; nothing for anything else.
std::optional<int> pageNumber(const HttpRequest& request)
{
    // An absent pageIndex means the first page. A value such as "0", "-3" or "x" gives nullopt,
    // and the calling route refuses it.
    if (!request.hasParam(QStringLiteral("pageIndex")))
        return 1;
    bool ok = false;
    const int page = request.param(QStringLiteral("pageIndex")).trimmed().toInt(&ok);
    if (!ok || page < 1)
        return std::nullopt;
    return page;
}

// Returns the tiles of rooms from `from` up to `from + count`, or up to the end when count is
// negative. A start at or past the end gives an empty array. Example: with 12 rooms, from 10 and
// count 5, end is min(12, 15) = 12, so two tiles come back.
QJsonArray tiles(const QList<SampleRoom>& rooms, const ApiServer& server, qsizetype from = 0,
                 qsizetype count = -1)
{
    QJsonArray out;
    const qsizetype end = count < 0 ? rooms.size() : qMin(rooms.size(), from + count);
    for (qsizetype i = from; i < end; ++i)
        out.append(ContentApi::roomTile(rooms[i], server));
    return out;
}

// Converts the store's "yyyy-MM-dd HH:mm:ss" text to ISO 8601, reading it as UTC. Text in any
// other form fails to parse and is returned unchanged.
QString isoTime(const QString& createtime)
{
    QDateTime t = QDateTime::fromString(createtime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t.isValid() ? t.toString(Qt::ISODate) : createtime;
}

// No segment, or two or more, give an empty token, which is then passed to the store like any
// other.
QString followedToken(const HttpRequest& request)
{
    // "Api/Focus/usermarket/accesstoken/<token>": exactly one segment.
    const QStringList rest = request.segmentsAfter(QLatin1String(ContentApi::kFollowedByPathTokenPrefix));
    return rest.size() == 1 ? rest.first() : QString();
}

HttpReply followedRooms(const SampleData& data, const ApiServer& server, const QString& token)
{
    // nullopt from the store means it did not accept the token.
    const auto rooms = data.followedRooms(token);
    if (!rooms)
        return badToken();
    return HttpReply::envelope(200, tiles(*rooms, server));
}
} // namespace

// webcastkeyid is left empty for a room that is off the air, so the tile carries no broadcast key;
// headimage is made absolute with the server's URL.
QJsonObject ContentApi::roomTile(const SampleRoom& room, const ApiServer& server)
{
    return QJsonObject{{"roomcode", room.roomcode},
                       {"roomtitle", room.roomtitle},
                       {"webcastkeyid", room.live ? room.webcastkeyid : QString()},
                       {"createtime", room.createtime},
                       {"headimage", server.url(room.picture)},
                       {"roomid", room.roomid}};
}

QJsonObject ContentApi::streamDescription(const SampleRoom& room, const QString& rtmpHost,
                                          const QString& webHost, bool withPublishKey)
{
    // createdAt and updatedAt both carry the same converted createtime.
    const QString created = isoTime(room.createtime);
    // The publish entry and every rtmp entry use rtmpHost; all the other entries use webHost.
    const QJsonObject hosts{
        {"publish", QJsonObject{{"rtmp", rtmpHost}}},
        {"live", QJsonObject{{"hdl", webHost},
                             {"hls", webHost},
                             {"http", webHost},
                             {"rtmp", rtmpHost},
                             {"snapshot", webHost}}},
        {"playback", QJsonObject{{"hls", webHost}, {"http", webHost}}},
        {"play", QJsonObject{{"http", webHost}, {"rtmp", rtmpHost}}},
    };
    // id joins hub and streamTitle after a "z1." prefix, so hub "h" and title "t" give "z1.h.t".
    // disabled is the string "false", not a boolean.
    return QJsonObject{{"id", QStringLiteral("z1.%1.%2").arg(room.hub, room.streamTitle)},
                       {"createdAt", created},
                       {"updatedAt", created},
                       {"title", room.streamTitle},
                       {"hub", room.hub},
                       {"disabled", QStringLiteral("false")},
                       {"publishKey", withPublishKey ? room.publishKey : QString()},
                       {"publishSecurity", QStringLiteral("dynamic")},
                       {"profiles", QJsonArray()},
                       {"hosts", hosts}};
}

QJsonArray ContentApi::banners(const ApiServer& server)
{
    QJsonArray out;
    for (const BannerSeed& b : kBanners) {
        // An empty page, as on room banners, leaves adurl empty instead of pointing at the server
        // root.
        const QString page = QLatin1String(b.page);
        out.append(QJsonObject{{"imageurl", server.url(QLatin1String(b.picture))},
                               {"navtype", QString::fromUtf8(b.navtype)},
                               {"adurl", page.isEmpty() ? QString() : server.url(page)},
                               {"roomid", QLatin1String(b.roomid)},
                               {"adtype", QLatin1String(b.adtype)}});
    }
    return out;
}

void ContentApi::registerPictures(SamplePictures& pictures, const SampleData& data)
{
    // n counts rooms across the whole loop, so neighbouring rooms get hues 9 apart in a cycle of
    // five. The sixth room (n = 5) is back at its category's base hue.
    int n = 0;
    for (const SampleRoom& r : data.rooms()) {
        const int hue = categoryHue(r.category) + (n++ % 5) * 9;
        pictures.add(r.picture, r.roomtitle, hue, kRoomPictureSize);
        // The avatar shows the nickname's first character on a hue 180 above the room's.
        pictures.add(r.hostAvatar, r.hostNickname.left(1), hue + 180, kAvatarSize);
    }
    int i = 0;
    // The three banners get hues 200, 250 and 300, whatever the rooms are.
    for (const BannerSeed& b : kBanners)
        pictures.add(QLatin1String(b.picture), QString::fromUtf8(b.navtype), 200 + 50 * i++, kBannerSize);
}

void ContentApi::install(ApiServer& server, SampleData& data, SamplePictures& pictures)
{
    // Pictures are registered before any route exists, so the very first list reply already points
    // at pictures the "static" route can serve.
    registerPictures(pictures, data);
    // Handlers reach the server through this pointer and the store by reference, so both must stay
    // alive as long as the routes can run.
    ApiServer* api = &server;

    // The hot list: every recommended live room; pages of kPageSize when a
    // page is asked for.
    server.route(QLatin1String(kRecommendedPath), [&data, api](const HttpRequest& r) {
        const QList<SampleRoom> rooms = data.recommendedRooms();
        // Without pageIndex, the whole recommended list goes out in one reply; with it, at most
        // kPageSize tiles. Example: pageIndex 3 starts at (3 - 1) * 5 = 10 and stops at 15 or at
        // the list's end.
        if (!r.hasParam(QStringLiteral("pageIndex")))
            return HttpReply::envelope(200, tiles(rooms, *api));
        const auto page = pageNumber(r);
        if (!page)
            return refused(QStringLiteral("页码有误"));
        // The start index is widened to qsizetype before the multiply, so the product is computed
        // in qsizetype rather than int.
        return HttpReply::envelope(200, tiles(rooms, *api, qsizetype(*page - 1) * kPageSize, kPageSize));
    });

    // One page of a category's live rooms; past the last page an empty list.
    server.route(QLatin1String(kCategoryPath), [&data, api](const HttpRequest& r) {
        bool ok = false;
        // type must parse as a whole number from SampleRoom::Stocks to SampleRoom::Life inclusive.
        // A missing type does not parse and is refused.
        const int type = r.param(QStringLiteral("type")).trimmed().toInt(&ok);
        if (!ok || type < SampleRoom::Stocks || type > SampleRoom::Life)
            return refused(QStringLiteral("没有这个分类"));
        const auto page = pageNumber(r);
        if (!page)
            return refused(QStringLiteral("页码有误"));
        // Unlike the recommended list, a category list is always paged, with pageIndex defaulting
        // to 1.
        return HttpReply::envelope(
            200, tiles(data.liveRooms(type), *api, qsizetype(*page - 1) * kPageSize, kPageSize));
    });

    // The banner list reads no token and no parameters.
    server.route(QLatin1String(kBannerPath), [api](const HttpRequest&) {
        return HttpReply::envelope(200, banners(*api));
    });

    // A room's stream description, with the viewer's follow state and the host.
    server.route(QLatin1String(kRoomPath), [&data, api](const HttpRequest& r) {
        // An empty token and one the store does not know get the same bad-token reply.
        const QString token = r.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (token.isEmpty() || !account)
            return badToken();
        const auto room = data.room(r.param(QStringLiteral("roomid")));
        if (!room)
            return refused(QStringLiteral("房间不存在"));
        // An account of type "1" is reported as kGuest before its follows are checked, so a guest
        // never shows as following.
        int focus = kNotFollowed;
        if (account->value("type").toString() == QLatin1String("1"))
            focus = kGuest;
        else if (data.isFollowing(token, room->roomid))
            focus = kFollowed;
        // Only the account whose roomid matches this room gets the publish key in the stream
        // description.
        const bool ownRoom = account->value("roomid").toString() == room->roomid;
        const QString webHost = QStringLiteral("%1:%2").arg(api->host().toString()).arg(api->port());
        // Built directly rather than with envelope, because foucus, nickname and headimage sit
        // beside code and result at the top level.
        QJsonObject reply{{"code", 200},
                          {"result", streamDescription(*room, data.rtmpHost(), webHost, ownRoom)},
                          {"foucus", focus},
                          {"nickname", room->hostNickname},
                          {"headimage", api->url(room->hostAvatar)}};
        return HttpReply::json(reply);
    });

    server.route(QLatin1String(kFollowPath), [&data](const HttpRequest& r) {
        const QString token = r.param(QStringLiteral("accesstoken"));
        // Each FollowResult maps to one reply. UnknownToken leaves the switch and gets the
        // bad-token reply.
        switch (data.follow(token, r.param(QStringLiteral("roomid")))) {
        case SampleData::FollowResult::Followed:
            return HttpReply::envelope(200, QStringLiteral("关注成功"));
        case SampleData::FollowResult::Guest:
            return refused(QStringLiteral("游客不能关注"));
        case SampleData::FollowResult::UnknownRoom:
            return refused(QStringLiteral("房间不存在"));
        case SampleData::FollowResult::UnknownToken:
            break;
        }
        // This line is also reached by any value the switch does not name.
        return badToken();
    });

    // The followed rooms, off the air ones too (their tiles have no broadcast
    // key, so they cannot be opened). The token comes as a parameter or as
    // the path segment after "accesstoken".
    server.route(QLatin1String(kFollowedPath), [&data, api](const HttpRequest& r) {
        // Here the token comes from the form body or the query string.
        return followedRooms(data, *api, r.param(QStringLiteral("accesstoken")));
    });
    // A path such as "Api/Focus/usermarket/accesstoken/abc" arrives here, and the token is taken
    // from the path instead.
    server.routePrefix(QLatin1String(kFollowedByPathTokenPrefix), [&data, api](const HttpRequest& r) {
        return followedRooms(data, *api, followedToken(r));
    });

    server.route(QLatin1String(kClearFollowsPath), [&data](const HttpRequest& r) {
        // A false result from clearFollows is answered as a bad token.
        if (!data.clearFollows(r.param(QStringLiteral("accesstoken"))))
            return badToken();
        return HttpReply::envelope(200, QStringLiteral("清除成功"));
    });

    // Pictures, looked up by path only: nothing outside the registered set
    // is ever read.
    server.routePrefix(QStringLiteral("static"), [&data, &pictures](const HttpRequest& r) {
        // An unknown path makes every picture register again, which picks up rooms the store
        // gained after install. A path that is still unknown then gets a 404.
        if (!pictures.contains(r.path))
            registerPictures(pictures, data); // a room added since
        const auto picture = pictures.picture(r.path);
        if (!picture)
            return HttpReply::notFound();
        // Sends the stored bytes under the picture's own content type.
        return HttpReply::text(picture->bytes, 200, picture->contentType);
    });
}

} // namespace standin
