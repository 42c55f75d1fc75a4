/*
 * Checks that kit::Mapper reads a stream result into KTStreamModelOne, including nested host
 * groups, and writes it back under the same JSON keys while dropping keys the model lacks. It also
 * checks that KTPlayerTool builds the play URL from the play host, hub and title.
 */
#include "live/room/KTPlayerTool.h"
#include "live/room/KTStreamModelOne.h"
#include "platform/core/data/Json.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Mixes mapped keys with ones that must be dropped ("ID", "extra", "spare", "unknown"), and gives
// profiles members of three different JSON types.
QJsonObject sampleResult()
{
    return kit::Json::parse(R"({
        "id": "z1.veltora.t1", "ID": "ignored", "createdAt": "2016-08-01T10:00:00Z",
        "updatedAt": "2016-08-01T10:05:00Z", "title": "t1", "hub": "hb", "disabled": false,
        "publishKey": "k3y", "publishSecurity": "dynamic", "extra": "dropped",
        "profiles": ["480p", {"name": "720p", "bitrate": 1200}, 3],
        "hosts": {
            "publish": {"rtmp": "pub.example"},
            "live": {"hdl": "hdl.example", "hls": "hls.example", "http": "http.example",
                     "rtmp": "live.example", "snapshot": "snap.example", "spare": "dropped"},
            "playback": {"hls": "pbhls.example", "http": "pbhttp.example"},
            "play": {"http": "playhttp.example", "rtmp": "playhost"},
            "unknown": {"rtmp": "dropped"}
        }
    })").toObject();
}

TEST(KTStreamModel, MapsInWithIdAndNestedHosts)
{
    const auto m = kit::Mapper::fromJson<KTStreamModelOne>(sampleResult());
    // The field takes its value from the lowercase "id" key.
    EXPECT_EQ(m.ID, "z1.veltora.t1");
    EXPECT_EQ(m.title, "t1");
    EXPECT_EQ(m.hub, "hb");
    // JSON false arrives as the string "0".
    EXPECT_EQ(m.disabled, "0");
    EXPECT_EQ(m.publishSecurity, "dynamic");
    // profiles is kept whole as raw JSON, mixed members included.
    EXPECT_EQ(m.profiles, sampleResult().value("profiles"));
    EXPECT_EQ(m.hosts.publish.rtmp, "pub.example");
    EXPECT_EQ(m.hosts.live.snapshot, "snap.example");
    EXPECT_EQ(m.hosts.playback.http, "pbhttp.example");
    EXPECT_EQ(m.hosts.play.rtmp, "playhost");

    // A key spelled "ID" fills nothing; a missing key leaves its field empty.
    const auto bare = kit::Mapper::fromJson<KTStreamModelOne>(QJsonObject{{"ID", "x"}});
    EXPECT_TRUE(bare.ID.isEmpty());
    EXPECT_TRUE(bare.hosts.play.rtmp.isEmpty());
}

TEST(KTStreamModel, MapsBackOutWithTheJsonKeysAndWithoutUnknownOnes)
{
    auto m = kit::Mapper::fromJson<KTStreamModelOne>(sampleResult());
    m.publishSecurity = "static";
    const QJsonObject out = kit::Mapper::toJson(m);

    QJsonObject want = sampleResult();
    want.remove("ID");
    want.remove("extra");
    // disabled goes back out as the string "0", not as false.
    want.insert("disabled", "0");
    want.insert("publishSecurity", "static");
    QJsonObject hosts = want.value("hosts").toObject();
    hosts.remove("unknown");
    QJsonObject live = hosts.value("live").toObject();
    live.remove("spare");
    hosts.insert("live", live);
    want.insert("hosts", hosts);
    // The model changes only publishSecurity; the rest must round-trip.
    EXPECT_EQ(out, want) << kit::Json::pretty(out).constData();
}

TEST(KTPlayerTool, BuildsThePlayUrlFromPlayHostHubAndTitle)
{
    struct Case {
        const char* host;
        const char* hub;
        const char* title;
        const char* url;
    } cases[] = {
        {"playhost", "hb", "t1", "rtmp://playhost/hb/t1"},
        {"playhost", "hb", "my show", "rtmp://playhost/hb/my show"},
        {"playhost", "hb", "直播间", "rtmp://playhost/hb/直播间"},
        {"playhost:1935", "hb", "%2", "rtmp://playhost:1935/hb/%2"},
        {"", "", "", "rtmp:////"},
    };
    for (const auto& c : cases) {
        KTStreamModelOne m;
        m.hosts.play.rtmp = QString::fromUtf8(c.host);
        // Set so a wrong pick would show; only the play host is used.
        m.hosts.publish.rtmp = "not-this-one";
        m.hub = QString::fromUtf8(c.hub);
        m.title = QString::fromUtf8(c.title);
        // Parts join as given, with spaces, "%" and non-ASCII left unescaped.
        EXPECT_EQ(KTPlayerTool::getPlayerUrl(m), QString::fromUtf8(c.url));
    }
}

} // namespace
