/*
 * Base fixture for home-tab tests. It starts a Standin server, points AppConfig at it, and saves a
 * logged-in account with token "home-token". It routes four request paths to handlers that build
 * replies from the public fields hotCount, bannerCount, pageCounts and roomReply. Each handler
 * reads those fields through this at call time, so a test that changes them between requests
 * changes the next reply. rooms() builds each title and id from a prefix, so a test can tell which
 * list or page a room came from.
 */
#pragma once

#include "common/net/AppConfig.h"
#include "common/account/KTAccountTool.h"
#include "standin/Standin.h"
#include "tests/support/Fences.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <gtest/gtest.h>

// The stand-in answering the home tab's requests from tables a test sets:
// rooms per category page, the recommended rooms, the banners and the room
// detail reply.
class HomeFixture : public ::testing::Test {
protected:
    static constexpr const char* HotPath = "Api/Slideshow/recommentlist/";
    static constexpr const char* ClassPath = "Api/Livecategory/allwebcast/";
    static constexpr const char* SlidePath = "Api/Slideshow/slidelist/";
    static constexpr const char* RoomPath = "Api/liveDetail/getvideos";

    void SetUp() override
    {
        ASSERT_TRUE(standin_.start());
        qputenv("VELTORA_API_BASEURL", standin_.apiBaseUrl().toUtf8());
        AppConfig::reload();
        KTAccountTool::saveAccount(KTAccount::accountWithDict(
            QJsonObject{{"token", "home-token"}, {"type", "2"}, {"expires", 7200}}));
        auto& api = standin_.api();
        api.route(HotPath, [this](const standin::HttpRequest&) {
            // The hot list replies with hotCount rooms under the prefix "hot".
            return standin::HttpReply::envelope(200, rooms("hot", hotCount));
        });
        api.route(ClassPath, [this](const standin::HttpRequest& r) {
            // Example: type 5, page 2 answers pageCounts[2] = 6 rooms titled t5p2-0 to t5p2-5; a
            // page missing from the map answers zero rooms.
            const int page = r.param("pageIndex").toInt();
            return standin::HttpReply::envelope(
                200, rooms("t" + r.param("type") + "p" + QString::number(page), pageCounts.value(page, 0)));
        });
        api.route(SlidePath, [this](const standin::HttpRequest&) {
            QJsonArray banners;
            for (int i = 0; i < bannerCount; ++i)
                banners.append(QJsonObject{{"imageurl", ""}, {"navtype", QString("b%1").arg(i)},
                                           {"adurl", ""}, {"roomid", ""}, {"adtype", "1"}});
            return standin::HttpReply::envelope(200, banners);
        });
        // roomReply is sent as plain JSON, not wrapped by envelope(), and is empty unless a test
        // sets it.
        api.route(RoomPath, [this](const standin::HttpRequest&) { return standin::HttpReply::json(roomReply); });
    }
    void TearDown() override
    {
        KTAccountTool::removeAccount();
        qunsetenv("VELTORA_API_BASEURL");
        AppConfig::reload();
    }

    static QJsonArray rooms(const QString& prefix, int count)
    {
        QJsonArray out;
        for (int i = 0; i < count; ++i)
            out.append(QJsonObject{{"roomcode", QString::number(i)},
                                   {"roomtitle", QString("%1-%2").arg(prefix).arg(i)},
                                   {"webcastkeyid", QString("key-%1").arg(i)},
                                   {"createtime", "0"},
                                   {"headimage", ""},
                                   {"roomid", QString("%1-room%2").arg(prefix).arg(i)}});
        return out;
    }

    // The pageIndex of every category request in logged order, used to check which pages were
    // fetched.
    QStringList pagesAsked()
    {
        QStringList out;
        for (const auto& r : standin_.api().requests(ClassPath))
            out << r.param("pageIndex");
        return out;
    }

    int hotCount = 4;
    int bannerCount = 3;
    // Page 1 has seven rooms, page 2 six and page 3 five; any other page has none.
    QMap<int, int> pageCounts{{1, 7}, {2, 6}, {3, 5}};
    QJsonObject roomReply;

    // Declared before the server, so it is built first and destroyed last.
    testing_support::VirtualClock clock_;
    standin::Standin standin_;
};
