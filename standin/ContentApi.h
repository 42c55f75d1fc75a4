#pragma once

#include "standin/SampleRoom.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace standin {

class ApiServer;
class SampleData;
class SamplePictures;

// The routes of the home and followed-rooms tabs and of opening a room:
// recommended and per-category room lists, the banner list, a room's stream
// description, following rooms, and the pictures these replies point at
// ("static/..."). Every reply is the envelope {"code": ..., "result": ...}.
//
// Lists are public (a token is not needed); opening a room and the follow
// routes need a valid token: a missing, unknown or expired one is answered
// with kCodeBadToken, a request a rule refuses (a guest following, an unknown
// room, a category or page that does not exist) with kCodeRefused.
class ContentApi {
public:
    static constexpr const char* kRecommendedPath = "Api/Slideshow/recommentlist/";
    static constexpr const char* kCategoryPath = "Api/Livecategory/allwebcast/";
    static constexpr const char* kBannerPath = "Api/Slideshow/slidelist/";
    static constexpr const char* kRoomPath = "Api/liveDetail/getvideos";
    static constexpr const char* kFollowPath = "Api/Focus/addUserRooms";
    static constexpr const char* kFollowedPath = "Api/Focus/usermarket";
    static constexpr const char* kFollowedByPathTokenPrefix = "Api/Focus/usermarket/accesstoken";
    static constexpr const char* kClearFollowsPath = "Api/Focus/usermarket_flush";

    static constexpr int kPageSize = 5;
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;

    // The viewer's follow state in a room reply ("foucus").
    static constexpr int kNotFollowed = 0;
    static constexpr int kFollowed = 1;
    static constexpr int kGuest = 2;

    // Installs the routes and registers the pictures. The store and the
    // pictures must outlive the server.
    static void install(ApiServer& server, SampleData& data, SamplePictures& pictures);

    // Registers the picture of every room, host avatar and banner (again:
    // rooms added later get theirs).
    static void registerPictures(SamplePictures& pictures, const SampleData& data);

    // A room as the lists send it: roomcode, roomtitle, webcastkeyid,
    // createtime, headimage (absolute URL of its picture), roomid.
    static QJsonObject roomTile(const SampleRoom& room, const ApiServer& server);
    // The stream description of a room: id, createdAt, updatedAt, title, hub,
    // disabled, publishKey, publishSecurity, profiles and hosts (publish,
    // live, playback, play); "hosts"."play"."rtmp" is `rtmpHost`. The publish
    // key is left empty unless `withPublishKey` (only the room's own host
    // gets it).
    static QJsonObject streamDescription(const SampleRoom& room, const QString& rtmpHost,
                                         const QString& webHost, bool withPublishKey);
    // The banners of the home list: imageurl (absolute), navtype, adurl,
    // roomid, adtype.
    static QJsonArray banners(const ApiServer& server);
};

} // namespace standin
