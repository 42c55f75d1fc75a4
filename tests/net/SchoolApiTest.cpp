#include "platform/net/HttpClient.h"
#include "standin/SchoolApi.h"
#include "standin/Standin.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>
#include <optional>

using standin::SampleCourses;
using standin::SchoolApi;
using testing_support::waitUntil;

namespace {

class SchoolApiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    QJsonObject get(const QString& path, const QVariantMap& params = {})
    {
        // An empty optional means no answer yet. The error callback stores an empty object, so the
        // wait ends at once instead of running out the ten seconds.
        std::optional<QJsonObject> answer;
        kit::HttpClient().GET(server.api().url(path), params, nullptr,
                              [&](const QJsonValue& v) { answer = v.toObject(); },
                              [&](const kit::HttpError&) {
                                  ADD_FAILURE() << "GET " << qPrintable(path) << " failed";
                                  answer = QJsonObject();
                              },
                              &scope);
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 10));
        // If the wait timed out, an empty object is returned, so the callers' checks fail rather
        // than the test crashing.
        return answer.value_or(QJsonObject());
    }
    struct Raw {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };
    // Bypasses `kit::HttpClient`, so 404s, HTML and video bodies can be inspected as they arrive.
    Raw raw(const QString& path)
    {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(server.api().url(path))));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, 10));
        // A reply without an HTTP status, such as a refused connection, gives 0 here.
        Raw r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
              reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
        reply->deleteLater();
        return r;
    }
    // A reply with no "result" array gives an empty list.
    QStringList nids(const QJsonObject& reply)
    {
        QStringList out;
        for (const QJsonValue& v : reply.value("result").toArray())
            out << v.toObject().value("nid").toString();
        return out;
    }
    QString login() { return server.data().login("13800000001", standin::SampleData::md5Hex("123456"))->value("token").toString(); }

    standin::Standin server;
    QObject scope;
};

TEST_F(SchoolApiTest, CategoriesAndPagesOfFiveCourses)
{
    const QJsonObject categories = get(SchoolApi::kCategoryPath);
    EXPECT_EQ(categories.value("code").toInt(), 200);
    QStringList catids;
    for (const QJsonValue& v : categories.value("result").toArray())
        catids << v.toObject().value("catid").toString();
    EXPECT_EQ(catids, QStringList({"6", "7", "8", "9", "10"}));

    // Expected ids for a page are read straight from the course store, taking [from, from+count)
    // clipped at its size. Example: category "6" has 12 courses, so ids("6", 10, 5) gives only
    // indices 10 and 11.
    auto ids = [&](const QString& catid, int from, int count) {
        QStringList out;
        const auto all = server.courses().courses(catid);
        for (int i = from; i < from + count && i < all.size(); ++i)
            out << all[i].nid;
        return out;
    };
    struct Case {
        QVariantMap params;
        int code;
        QStringList nids;
    };
    // Pages hold five courses and pageIndex counts from 1, defaulting to the first page. A page
    // past the end is still code 200 with no courses. An unknown or missing catid, or a pageIndex
    // of 0 or non-numeric, gives code 300. An unknown accesstoken does not block listing.
    const QList<Case> cases = {
        {{{"catid", "6"}}, 200, ids("6", 0, 5)},
        {{{"catid", "6"}, {"pageIndex", "2"}}, 200, ids("6", 5, 5)},
        {{{"catid", "6"}, {"pageIndex", "3"}}, 200, ids("6", 10, 5)},
        {{{"catid", "6"}, {"pageIndex", "4"}}, 200, {}},
        {{{"catid", "9"}, {"pageIndex", "1"}, {"accesstoken", "unknown"}}, 200, ids("9", 0, 5)},
        {{{"catid", "5"}}, 300, {}},
        {{{"catid", "abc"}}, 300, {}},
        {{}, 300, {}},
        {{{"catid", "6"}, {"pageIndex", "0"}}, 300, {}},
        {{{"catid", "6"}, {"pageIndex", "x"}}, 300, {}},
    };
    for (const Case& c : cases) {
        // Names the failing case by its parameters as compact JSON.
        SCOPED_TRACE(QJsonDocument(QJsonObject::fromVariantMap(c.params)).toJson(QJsonDocument::Compact).toStdString());
        const QJsonObject reply = get(SchoolApi::kPagePath, c.params);
        EXPECT_EQ(reply.value("code").toInt(), c.code);
        if (c.code == 200) {
            EXPECT_EQ(nids(reply), c.nids);
        }
    }
    // Pins the count of 12 that makes page 3 a partial page and page 4 empty.
    EXPECT_EQ(ids("6", 0, 100).size(), 12);
}

TEST_F(SchoolApiTest, FavouritesAreKeptPerAccountAndNeedAUser)
{
    const QString nid = server.courses().courses("7").first().nid;
    // Reads the favourite flag ("0" or "1") from a course's detail as seen by the given token.
    auto isfavorite = [&](const QString& token) {
        const QJsonObject reply = get(SchoolApi::kDetailPath, {{"nid", nid}, {"accesstoken", token}});
        EXPECT_EQ(reply.value("code").toInt(), 200);
        return reply.value("result").toObject().value("isfavorite").toString();
    };
    const QString token = login();
    EXPECT_EQ(isfavorite(token), "0");
    EXPECT_EQ(get(SchoolApi::kFavoritePath, {{"nid", nid}, {"accesstoken", token}}).value("code").toInt(), 200);
    EXPECT_EQ(isfavorite(token), "1");
    // The flag follows the account, not the token: a fresh token for the same account sees it too.
    EXPECT_EQ(isfavorite(login()), "1"); // another login of the same account
    EXPECT_EQ(isfavorite(""), "0");
    EXPECT_EQ(get(SchoolApi::kUnfavoritePath, {{"nid", nid}, {"accesstoken", token}}).value("code").toInt(), 200);
    EXPECT_EQ(isfavorite(token), "0");

    const QString guest = server.data().newGuestAccount().value("token").toString();
    struct Case {
        QVariantMap params;
        int code;
    } cases[] = {{{{"nid", nid}}, 401},
                 {{{"nid", nid}, {"accesstoken", "nobody"}}, 401},
                 {{{"nid", nid}, {"accesstoken", guest}}, 300},
                 {{{"nid", "999"}, {"accesstoken", token}}, 300}};
    for (const char* path : {SchoolApi::kFavoritePath, SchoolApi::kUnfavoritePath})
        for (const Case& c : cases)
            EXPECT_EQ(get(path, c.params).value("code").toInt(), c.code) << path;
    // None of the refused calls left a favourite on the account.
    EXPECT_TRUE(server.courses().favorites("13800000001").isEmpty());
    EXPECT_EQ(get(SchoolApi::kDetailPath, {{"nid", "999"}}).value("code").toInt(), 300);
}

TEST_F(SchoolApiTest, VideoPagePlaysTheCourseClip)
{
    const QString nid = server.courses().courses("8").first().nid;
    const QJsonObject detail = get(SchoolApi::kDetailPath, {{"nid", nid}}).value("result").toObject();
    EXPECT_EQ(detail.value("vurl").toString(), server.api().url(SampleCourses::pagePath(nid)));

    const Raw page = raw(SampleCourses::pagePath(nid));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    // The page embeds the clip by its root-relative path and plays it on load.
    EXPECT_TRUE(page.body.contains("<video id=\"course-video\" src=\"/" + SampleCourses::clipPath(nid).toUtf8() + "\" autoplay"));

    EXPECT_EQ(raw(SampleCourses::clipPath(nid)).status, 404); // no clip made yet
    // Until a clip is set, every clip path answers 404. From here on, each course's clip path
    // serves these bytes as video/webm.
    server.courses().setClip("webm-bytes");
    const Raw clip = raw(SampleCourses::clipPath(nid));
    EXPECT_EQ(clip.status, 200);
    EXPECT_EQ(clip.contentType, "video/webm");
    EXPECT_EQ(clip.body, "webm-bytes");
    // An unknown course, an extra path segment or another extension are all 404.
    for (const QString& path : {SampleCourses::pagePath("999"), SampleCourses::clipPath("999"),
                                QString("static/video/%1.webm/x").arg(nid), QString("static/video/%1.mp4").arg(nid),
                                QString("index.php/Home/Video/play/nid/%1/x").arg(nid)})
        EXPECT_EQ(raw(path).status, 404) << path.toStdString();
}

} // namespace
