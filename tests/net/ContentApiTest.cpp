/*
 * Tests the content API of a locally started Standin server through kit::HttpClient, and fetches
 * pictures over a raw TCP socket. SetUp gives each test a fresh server with its sample data.
 * Tokens come from new guest accounts or from fresh logins of fixed sample users. The get helper
 * blocks in waitUntil until the success or failure callback fills an optional. roomids checks each
 * tile's key set and picture base URL before it collects the ids. The tests cover paging, follow
 * state, refusals, served images, and rooms that change live state or are added while the server
 * runs.
 */
#include "platform/core/data/Json.h"
#include "platform/net/HttpClient.h"
#include "standin/ContentApi.h"
#include "standin/Standin.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <optional>

using standin::ContentApi;
using testing_support::waitUntil;

namespace {

// The exact key set of a room tile, already in sorted order so it compares directly with
// sortedKeys of a tile.
const QStringList kTileKeys = {"createtime", "headimage", "roomcode", "roomid", "roomtitle", "webcastkeyid"};

// Sorts the key list so a key set compares equal to a fixed sorted list, whatever order the object
// gives.
QStringList sortedKeys(const QJsonObject& o)
{
    QStringList keys = o.keys();
    keys.sort();
    return keys;
}

class ContentApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.setRtmpHost("127.0.0.1:19999");
        ASSERT_TRUE(server.start());
    }

    // The decoded reply of a GET through the HTTP client (an empty object on
    // a failure, which fails the test).
    QJsonObject get(const QString& path, const QVariantMap& params = {})
    {
        // Stays empty until one of the two callbacks runs, and the wait below polls exactly that,
        // so a missing callback shows up as a failed wait.
        std::optional<QJsonObject> answer;
        // No progress callback; the fixture's scope object is the context of the request.
        kit::HttpClient().GET(server.api().url(path), params, nullptr,
                              [&](const QJsonValue& v) { answer = v.toObject(); },
                              [&](const kit::HttpError& e) {
                                  ADD_FAILURE() << "GET " << qPrintable(path) << " failed: "
                                                << qPrintable(kit::HttpError::kindName(e.kind));
                                  // A failure still fills answer, so the wait ends at once, and
                                  // the empty object makes the caller's expectations fail.
                                  answer = QJsonObject();
                              },
                              &scope);
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 10));
        // On a timed-out wait the caller gets an empty object, so code reads as 0.
        return answer.value_or(QJsonObject());
    }

    // The roomids of a list reply, checking the tile shape on the way.
    QStringList roomids(const QJsonObject& reply)
    {
        // A refused or failed reply fails here and then yields an empty id list, because result is
        // absent.
        EXPECT_EQ(reply.value("code").toInt(), 200);
        QStringList ids;
        for (const QJsonValue& v : reply.value("result").toArray()) {
            const QJsonObject tile = v.toObject();
            EXPECT_EQ(sortedKeys(tile), kTileKeys);
            // Pictures must be absolute URLs under the API base; PicturesAreServedAsImages strips
            // that prefix to fetch them raw.
            EXPECT_TRUE(tile.value("headimage").toString().startsWith(server.apiBaseUrl()));
            ids.append(tile.value("roomid").toString());
        }
        return ids;
    }

    // Status, content type and body of a raw GET.
    struct Raw {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };
    // Bypasses the HTTP client so that status, content type and body of non-JSON replies (images,
    // 404 pages) can be checked. The request has no Connection header, so the loop depends on the
    // server closing the socket. Otherwise it gives up at the waitUntil limit and parses whatever
    // arrived.
    Raw rawGet(const QByteArray& target)
    {
        QTcpSocket socket;
        socket.connectToHost(server.api().host(), server.api().port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
        QByteArray reply;
        waitUntil([&] {
            reply += socket.readAll();
            // Stops polling once the server has closed the connection, which marks the end of the
            // reply.
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, 10);
        // Picks up bytes that arrived between the last poll and the close.
        reply += socket.readAll();
        Raw raw;
        const qsizetype end = reply.indexOf("\r\n\r\n");
        // With no header terminator the Raw stays at status 0, empty type and empty body.
        if (end < 0)
            return raw;
        const QList<QByteArray> lines = reply.left(end).split('\n');
        // The status line splits on spaces, so element 1 is the code: "HTTP/1.1 404 Not Found"
        // gives 404.
        raw.status = lines.value(0).split(' ').value(1).toInt();
        for (const QByteArray& line : lines) {
            // Header names match case-insensitively. mid(13) skips the 13 characters of
            // "content-type:", and trimmed drops the leading space and the '\r' that the split on
            // '\n' leaves behind.
            if (line.toLower().startsWith("content-type:"))
                raw.contentType = line.mid(13).trimmed();
        }
        // end + 4 skips the "\r\n\r\n" separator itself.
        raw.body = reply.mid(end + 4);
        return raw;
    }

    // Each call logs in again, so two calls can give two tokens for the same account;
    // FollowThenTheFollowedRoomsListIt relies on that to show that follows belong to the account.
    QString viewerToken()
    {
        return server.data().login("13800000001", standin::SampleData::md5Hex("123456"))->value("token").toString();
    }
    // Each call creates another guest account.
    QString guestToken() { return server.data().newGuestAccount().value("token").toString(); }

    standin::Standin server;
    QObject scope;
};

// Pages hold at most five live rooms. Category 1 has six, so page 1 (or no pageIndex) gives
// 1101–1105, page 2 gives 1106, and page 3 gives an empty list that still has code 200.
TEST_F(ContentApiTest, CategoryListsComeInPagesOfFiveLiveRooms)
{
    struct Case {
        QString type;
        QString page; // empty: no pageIndex
        QStringList ids;
    };
    const QList<Case> cases = {
        {"1", "", {"1101", "1102", "1103", "1104", "1105"}},
        {"1", "1", {"1101", "1102", "1103", "1104", "1105"}},
        {"1", "2", {"1106"}},
        {"1", "3", {}},
        {"2", "1", {"1201", "1202", "1203"}},
        {"3", "1", {"1301", "1302", "1303"}}, // 1001 is off the air
        {"4", "1", {"1401", "1402"}},
    };
    for (const Case& c : cases) {
        // Every case asks with a new guest token.
        QVariantMap params{{"type", c.type}, {"accesstoken", guestToken()}};
        if (!c.page.isEmpty())
            params.insert("pageIndex", c.page);
        const QJsonObject reply = get(ContentApi::kCategoryPath, params);
        EXPECT_EQ(roomids(reply), c.ids) << "type " << qPrintable(c.type) << " page " << qPrintable(c.page);
        // Every listed live room carries a non-empty broadcast key.
        for (const QJsonValue& v : reply.value("result").toArray())
            EXPECT_FALSE(v.toObject().value("webcastkeyid").toString().isEmpty());
    }

    // A category or page that does not exist is refused; no token is needed.
    for (const auto& [type, page] : QList<QPair<QString, QString>>{{"5", "1"}, {"0", "1"}, {"", "1"}, {"stocks", "1"},
                                                                  {"1", "0"}, {"1", "-2"}, {"1", "two"}}) {
        // Categories outside 1–4, empty or non-numeric types, and page 0, negative or non-numeric
        // pages all give kCodeRefused.
        const QJsonObject reply = get(ContentApi::kCategoryPath, {{"type", type}, {"pageIndex", page}});
        EXPECT_EQ(reply.value("code").toInt(), ContentApi::kCodeRefused) << qPrintable(type + "/" + page);
    }
}

TEST_F(ContentApiTest, HotListAndBanners)
{
    // The hot list is the same with or without a token. pageIndex 2 gives hot.mid(5), the last two
    // of the seven, so hot pages also hold five rooms.
    const QStringList hot = {"1101", "1102", "1104", "1201", "1301", "1401", "1402"};
    EXPECT_EQ(roomids(get(ContentApi::kRecommendedPath, {{"accesstoken", guestToken()}})), hot);
    EXPECT_EQ(roomids(get(ContentApi::kRecommendedPath)), hot);
    EXPECT_EQ(roomids(get(ContentApi::kRecommendedPath, {{"pageIndex", "2"}})), hot.mid(5));

    const QJsonObject banners = get(ContentApi::kBannerPath, {{"accesstoken", guestToken()}});
    EXPECT_EQ(banners.value("code").toInt(), 200);
    const QJsonArray list = banners.value("result").toArray();
    // ASSERT stops the test before list[0] is read when the count differs.
    ASSERT_EQ(list.size(), 3);
    for (const QJsonValue& v : list) {
        const QJsonObject b = v.toObject();
        EXPECT_EQ(sortedKeys(b), QStringList({"adtype", "adurl", "imageurl", "navtype", "roomid"}));
        EXPECT_TRUE(b.value("imageurl").toString().startsWith(server.api().url("static/banner/")));
        EXPECT_FALSE(b.value("navtype").toString().isEmpty());
    }
    // The banner order is fixed: the first banner points at room 1301.
    EXPECT_EQ(list[0].toObject().value("roomid").toString(), "1301");
}

TEST_F(ContentApiTest, RoomReplyCarriesStreamDescriptionHostAndFollowState)
{
    const QString guest = guestToken();
    const QJsonObject reply = get(ContentApi::kRoomPath, {{"accesstoken", guest}, {"roomid", "1301"}});
    // The top-level key set must be exactly these five, no more.
    EXPECT_EQ(sortedKeys(reply), QStringList({"code", "foucus", "headimage", "nickname", "result"}));
    EXPECT_EQ(reply.value("code").toInt(), 200);
    EXPECT_EQ(reply.value("nickname").toString(), QStringLiteral("金银姐"));
    EXPECT_TRUE(reply.value("headimage").toString().startsWith(server.api().url("static/avatar/")));

    const QJsonObject result = reply.value("result").toObject();
    EXPECT_EQ(sortedKeys(result), QStringList({"createdAt", "disabled", "hosts", "hub", "id", "profiles",
                                               "publishKey", "publishSecurity", "title", "updatedAt"}));
    // All of these must be JSON strings, disabled included.
    for (const char* key : {"id", "createdAt", "updatedAt", "title", "hub", "disabled", "publishKey", "publishSecurity"})
        EXPECT_TRUE(result.value(key).isString()) << key;
    EXPECT_TRUE(result.value("profiles").isArray());
    // hosts holds four groups, each with an exact set of protocol keys.
    const QJsonObject hosts = result.value("hosts").toObject();
    const QList<QPair<QString, QStringList>> hostKeys = {{"live", {"hdl", "hls", "http", "rtmp", "snapshot"}},
                                                         {"play", {"http", "rtmp"}},
                                                         {"playback", {"hls", "http"}},
                                                         {"publish", {"rtmp"}}};
    EXPECT_EQ(sortedKeys(hosts), QStringList({"live", "play", "playback", "publish"}));
    for (const auto& [name, keys] : hostKeys)
        EXPECT_EQ(sortedKeys(hosts.value(name).toObject()), keys) << qPrintable(name);

    // The play URL the application builds reaches the RTMP server's live/<stream>.
    const QString playUrl = QStringLiteral("rtmp://%1/%2/%3")
                                .arg(hosts.value("play").toObject().value("rtmp").toString(),
                                     result.value("hub").toString(), result.value("title").toString());
    EXPECT_EQ(playUrl, "rtmp://127.0.0.1:19999/live/room1301");
    // The stream the URL names is one the sample data reports as live.
    EXPECT_TRUE(server.data().liveStreamNames().contains("room1301"));
    // Viewers do not get the publish key.
    EXPECT_EQ(result.value("publishKey").toString(), "");

    // The room's own host does.
    const auto host = server.data().login("13800000002", standin::SampleData::md5Hex("123456"));
    const QJsonObject own = get(ContentApi::kRoomPath, {{"accesstoken", host->value("token")}, {"roomid", "1001"}});
    // Room 1001 is off the air, yet its own host still gets the publish key.
    EXPECT_FALSE(own.value("result").toObject().value("publishKey").toString().isEmpty());
    EXPECT_EQ(own.value("nickname").toString(), QStringLiteral("黄金老李"));
}

TEST_F(ContentApiTest, FollowStateByAccountAndRefusals)
{
    const QString guest = guestToken();
    const QString viewer = viewerToken();
    struct Case {
        QString token;
        QString roomid;
        int code;
        int foucus; // -1: no key
    };
    // A guest gets kGuest and the viewer gets followed or not followed. An unknown or empty roomid
    // is refused, an unknown or empty token gives kCodeBadToken, and each non-200 case must omit
    // foucus.
    const QList<Case> cases = {
        {guest, "1102", 200, ContentApi::kGuest},
        {viewer, "1102", 200, ContentApi::kFollowed}, // followed from the start
        {viewer, "1101", 200, ContentApi::kNotFollowed},
        {viewer, "9999", ContentApi::kCodeRefused, -1},
        {viewer, "", ContentApi::kCodeRefused, -1},
        {"no-such-token", "1101", ContentApi::kCodeBadToken, -1},
        {"", "1101", ContentApi::kCodeBadToken, -1},
    };
    for (const Case& c : cases) {
        const QJsonObject reply = get(ContentApi::kRoomPath, {{"accesstoken", c.token}, {"roomid", c.roomid}});
        EXPECT_EQ(reply.value("code").toInt(), c.code) << qPrintable(c.roomid);
        if (c.foucus < 0) {
            EXPECT_FALSE(reply.contains("foucus"));
        } else {
            // Compared as QJsonValue, so the type counts too: foucus must be a JSON number.
            EXPECT_EQ(reply.value("foucus"), QJsonValue(c.foucus)) << qPrintable(c.roomid);
        }
    }

    // An expired token is refused like an unknown one.
    server.data().expireToken(viewer);
    // expireToken takes effect at once on the next request with that token.
    EXPECT_EQ(get(ContentApi::kRoomPath, {{"accesstoken", viewer}, {"roomid", "1101"}}).value("code").toInt(),
              ContentApi::kCodeBadToken);
}

TEST_F(ContentApiTest, FollowThenTheFollowedRoomsListIt)
{
    const QString viewer = viewerToken();
    // Reads the follow list twice, once with the token as a query parameter and once as a path
    // segment, and requires both to agree.
    const auto followed = [&](const QString& token) {
        const QStringList byParam = roomids(get(ContentApi::kFollowedPath, {{"accesstoken", token}}));
        const QStringList byPath =
            roomids(get(QStringLiteral("Api/Focus/usermarket/accesstoken/%1").arg(token)));
        EXPECT_EQ(byParam, byPath);
        return byParam;
    };
    EXPECT_EQ(followed(viewer), QStringList({"1102", "1107"}));

    EXPECT_EQ(get(ContentApi::kFollowPath, {{"accesstoken", viewer}, {"roomid", "1201"}}).value("code").toInt(), 200);
    // Following the same room a second time still answers 200, and the list shows it only once.
    EXPECT_EQ(get(ContentApi::kFollowPath, {{"accesstoken", viewer}, {"roomid", "1201"}}).value("code").toInt(), 200);
    EXPECT_EQ(followed(viewer), QStringList({"1102", "1107", "1201"}));
    // Another login of the same account sees the same follows, and the room
    // reply now says followed.
    EXPECT_EQ(followed(viewerToken()), QStringList({"1102", "1107", "1201"}));
    // The room reply reads the follow state from the account that the follow list uses.
    EXPECT_EQ(get(ContentApi::kRoomPath, {{"accesstoken", viewer}, {"roomid", "1201"}}).value("foucus").toInt(),
              ContentApi::kFollowed);

    // A room off the air is listed without a broadcast key (its tile cannot be opened).
    const QJsonArray tiles = get(ContentApi::kFollowedPath, {{"accesstoken", viewer}}).value("result").toArray();
    // tiles[1] is 1107, which has no key; tiles[2] is 1201, which has one.
    EXPECT_EQ(tiles[1].toObject().value("webcastkeyid").toString(), "");
    EXPECT_FALSE(tiles[2].toObject().value("webcastkeyid").toString().isEmpty());

    // Unknown rooms and tokens are refused and change nothing.
    EXPECT_EQ(get(ContentApi::kFollowPath, {{"accesstoken", viewer}, {"roomid", "nope"}}).value("code").toInt(),
              ContentApi::kCodeRefused);
    // The bad-token case also leaves the list unchanged, as the clear check below starts from the
    // three rooms.
    EXPECT_EQ(get(ContentApi::kFollowPath, {{"accesstoken", "bad"}, {"roomid", "1101"}}).value("code").toInt(),
              ContentApi::kCodeBadToken);
    EXPECT_EQ(get(ContentApi::kFollowedPath, {{"accesstoken", "bad"}}).value("code").toInt(), ContentApi::kCodeBadToken);
    // The path form with the token segment left out counts as a bad token.
    EXPECT_EQ(get("Api/Focus/usermarket/accesstoken").value("code").toInt(), ContentApi::kCodeBadToken);

    // Clearing empties the list.
    EXPECT_EQ(get(ContentApi::kClearFollowsPath, {{"accesstoken", viewer}}).value("code").toInt(), 200);
    // Clearing answers 200, and both ways of reading the list then give nothing.
    EXPECT_EQ(followed(viewer), QStringList());
}

TEST_F(ContentApiTest, GuestsCannotFollow)
{
    const QString guest = guestToken();
    // A guest token is valid but cannot follow, so the answer is kCodeRefused and not
    // kCodeBadToken.
    const QJsonObject reply = get(ContentApi::kFollowPath, {{"accesstoken", guest}, {"roomid", "1101"}});
    EXPECT_EQ(reply.value("code").toInt(), ContentApi::kCodeRefused);
    // The refused follow added nothing to the guest's list.
    EXPECT_EQ(roomids(get(ContentApi::kFollowedPath, {{"accesstoken", guest}})), QStringList());
    EXPECT_EQ(get(ContentApi::kRoomPath, {{"accesstoken", guest}, {"roomid", "1101"}}).value("foucus").toInt(),
              ContentApi::kGuest);
}

TEST_F(ContentApiTest, PicturesAreServedAsImages)
{
    // Every picture a reply points at is served, under an image content type.
    QStringList urls;
    for (const QJsonValue& v : get(ContentApi::kRecommendedPath).value("result").toArray())
        urls.append(v.toObject().value("headimage").toString());
    for (const QJsonValue& v : get(ContentApi::kBannerPath).value("result").toArray())
        urls.append(v.toObject().value("imageurl").toString());
    urls.append(get(ContentApi::kRoomPath, {{"accesstoken", guestToken()}, {"roomid", "1101"}})
                    .value("headimage").toString());
    QSet<QByteArray> types;
    // Each URL becomes a path by cutting off the API base and putting '/' in front, so base +
    // "static/room/1404.jpg" is fetched as "/static/room/1404.jpg".
    for (const QString& url : urls) {
        ASSERT_TRUE(url.startsWith(server.apiBaseUrl())) << qPrintable(url);
        const Raw raw = rawGet("/" + url.mid(server.apiBaseUrl().size()).toUtf8());
        EXPECT_EQ(raw.status, 200) << qPrintable(url);
        // The format comes from the extension: .png decodes as PNG and anything else as JPEG, and
        // the content type must agree.
        const QByteArray format = url.endsWith(".png") ? "PNG" : "JPEG";
        EXPECT_EQ(raw.contentType, url.endsWith(".png") ? "image/png" : "image/jpeg") << qPrintable(url);
        const QImage image = QImage::fromData(raw.body, format.constData());
        EXPECT_FALSE(image.isNull()) << qPrintable(url);
        // Each picture decodes to an image at least 100 pixels wide.
        EXPECT_GE(image.width(), 100);
        types.insert(raw.contentType);
    }
    // Both image/png and image/jpeg must occur among the served pictures. The loop below expects
    // 404 for an unregistered id, for plain and percent-encoded ".." paths, and for the bare
    // /static path.
    EXPECT_EQ(types.size(), 2);

    // Only registered pictures exist.
    for (const QByteArray& target : {QByteArray("/static/room/9999.jpg"), QByteArray("/static/../CMakeCache.txt"),
                                     QByteArray("/static/%2e%2e/%2e%2e/etc/passwd"), QByteArray("/static")})
        EXPECT_EQ(rawGet(target).status, 404) << target.constData();
}

TEST_F(ContentApiTest, RoomsGoingOnAndOffTheAir)
{
    standin::SampleData& data = server.data();
    const QStringList names = data.liveStreamNames();
    // The sample data starts with 14 live streams, and room 1001 is not among them.
    EXPECT_EQ(names.size(), 14);
    EXPECT_FALSE(names.contains("room1001"));

    // setRoomLive answers true for known rooms and false for the unknown 9999. Its effect shows
    // both in liveStreamNames and in the category list, where category 3 goes from 1301–1303 to
    // 1001, 1301, 1303.
    ASSERT_TRUE(data.setRoomLive("1001", true));
    ASSERT_TRUE(data.setRoomLive("1302", false));
    EXPECT_TRUE(data.liveStreamNames().contains("room1001"));
    EXPECT_FALSE(data.liveStreamNames().contains("room1302"));
    EXPECT_EQ(roomids(get(ContentApi::kCategoryPath, {{"type", "3"}})), QStringList({"1001", "1301", "1303"}));
    EXPECT_FALSE(data.setRoomLive("9999", true));

    // A room added later is listed in its category and its picture is served.
    standin::SampleRoom room;
    room.roomid = "1404";
    room.roomtitle = QStringLiteral("新房间");
    room.hostNickname = QStringLiteral("新主播");
    room.picture = "static/room/1404.jpg";
    room.hostAvatar = "static/avatar/99.png";
    room.category = standin::SampleRoom::Life;
    room.live = true;
    room.streamTitle = "room1404";
    // After addRoom the room shows in its category list, and both of its picture paths are served
    // with the type that matches their extension.
    data.addRoom(room);
    const QJsonObject life = get(ContentApi::kCategoryPath, {{"type", "4"}});
    EXPECT_EQ(roomids(life), QStringList({"1401", "1402", "1404"}));
    // [2] is the new live room 1404, so it carries a broadcast key.
    EXPECT_FALSE(life.value("result").toArray()[2].toObject().value("webcastkeyid").toString().isEmpty());
    EXPECT_EQ(rawGet("/static/room/1404.jpg").contentType, "image/jpeg");
    EXPECT_EQ(rawGet("/static/avatar/99.png").contentType, "image/png");
}

} // namespace
