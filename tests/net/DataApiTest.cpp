// The stand-in's posts, pages and quote service, asked as a client would.
#include "platform/net/HttpClient.h"
#include "standin/PostsApi.h"
#include "standin/SampleQuotes.h"
#include "standin/Standin.h"
#include "tests/support/TestSupport.h"
#include "platform/core/time/Date.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// Each test starts a server and creates a guest account; the guest's token goes into the posts
// paths.
class DataApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin_.start());
        token_ = standin_.data().newGuestAccount().value("token").toString();
    }
    struct Answer {
        int status = 0;
        QByteArray type;
        QByteArray body;
    };
    // Uses a bare QNetworkAccessManager, so replies of any status and content type arrive
    // unchanged. A wait that times out leaves status 0. The reply is deleted before its manager
    // goes out of scope.
    Answer get(const QString& path)
    {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(standin_.api().url(path))));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
        delete reply;
        return a;
    }
    // A body that is not JSON yields an empty object, so code reads as 0.
    QJsonValue json(const QString& path)
    {
        const QJsonDocument doc = QJsonDocument::fromJson(get(path).body);
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }

    standin::Standin standin_;
    QString token_;
};

TEST_F(DataApiTest, PostsAnswerByTokenAndPage)
{
    struct Case {
        QString path;
        int code;
        int count; // of the result list, or -1
    };
    // Pages hold ten posts. The page 3 and page 4 cases hold only while the sample set has between
    // 20 and 30 posts.
    const int total = int(standin_.posts().posts().size());
    const QString t = token_;
    // Code 300 means a zero, non-numeric or missing page, and 401 means an unknown or missing
    // token. getData answers 200 with an empty list.
    const Case cases[] = {
        {"Api/Posts/getHotPost/accesstoken/" + t, 200, 4},
        {"Api/Posts/getPostsPage/accesstoken/" + t + "/pageIndex/1", 200, 10},
        {"Api/Posts/getPostsPage/accesstoken/" + t + "/pageIndex/3", 200, total - 20},
        {"Api/Posts/getPostsPage/accesstoken/" + t + "/pageIndex/4", 200, 0},
        {"Api/Posts/getPostsPage/accesstoken/" + t + "/pageIndex/0", 300, -1},
        {"Api/Posts/getPostsPage/accesstoken/" + t + "/pageIndex/x", 300, -1},
        {"Api/Posts/getPostsPage/accesstoken/" + t, 300, -1},
        {"Api/Posts/getPostsPage/accesstoken/nobody/pageIndex/1", 401, -1},
        {"Api/Posts/getHotPost/accesstoken", 401, -1},
        {"Api/Posts/getData/accesstoken/" + t, 200, 0},
        {"Api/Posts/getData/accesstoken/", 401, -1},
    };
    for (const Case& c : cases) {
        const QJsonObject o = json(c.path).toObject();
        EXPECT_EQ(o.value("code").toInt(), c.code) << qPrintable(c.path);
        if (c.count >= 0) {
            EXPECT_EQ(o.value("result").toArray().size(), c.count) << qPrintable(c.path);
        }
    }
    // Takes the first post of page 1 to check its field set.
    const QJsonObject first =
        json("Api/Posts/getPostsPage/accesstoken/" + t + "/pageIndex/1").toObject().value("result").toArray().first().toObject();
    for (const char* key : {"id", "post_title", "post_excerpt", "post_date", "post_source", "smeta", "snapshots", "articleID"})
        EXPECT_TRUE(first.contains(key)) << key;
    // The pictures they point at are served.
    const QString smeta = first.value("smeta").toString();
    // smeta is an absolute URL, and cutting off apiBaseUrl gives the path to fetch.
    EXPECT_EQ(get(smeta.mid(standin_.apiBaseUrl().size())).status, 200);
}

TEST_F(DataApiTest, PagesByIdAndUnknownIds)
{
    const QString id = standin_.posts().posts().first().id;
    const Answer page = get("index.php/Home/Index/postdetail/aautoid/" + id);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.type.startsWith("text/html"));
    // The title appears HTML-escaped in the page, and the page holds no script tag.
    EXPECT_TRUE(QString::fromUtf8(page.body).contains(standin_.posts().posts().first().title.toHtmlEscaped()));
    EXPECT_FALSE(page.body.contains("<script"));
    // An unknown id, a missing id, an extra path segment and an id that decodes to markup all give
    // 404.
    for (const QString& bad : {QString("index.php/Home/Index/postdetail/aautoid/999"), QString("index.php/Home/Index/postdetail/aautoid"),
                               QString("index.php/Home/Index/articledetail/aautoid/x/y"), QString("index.php/Home/Index/postdetail/aautoid/%3Cb%3E")})
        EXPECT_EQ(get(bad).status, 404) << qPrintable(bad);
    // articledetail also answers for id 301.
    EXPECT_EQ(get("index.php/Home/Index/articledetail/aautoid/301").status, 200);
    EXPECT_EQ(get("index.php/Home/Index/veltoradata").status, 200);
}

TEST_F(DataApiTest, TheQuoteServiceAnswersTheFieldsAskedAndMovesOverTime)
{
    // Only the fields named in query come back; keys() lists them sorted.
    const QJsonArray quotes = json("wsDB_API2/stock.php?market=SF&query=Symbol,Name,NewPrice,LastClose,Volume&r_type=2").toArray();
    ASSERT_FALSE(quotes.isEmpty());
    const QJsonObject q = quotes.first().toObject();
    EXPECT_EQ(q.keys(), QStringList({"LastClose", "Name", "NewPrice", "Symbol", "Volume"}));
    EXPECT_EQ(json("wsDB_API2/stock.php?market=SF&query=Name&r_type=2").toArray().first().toObject().keys(), QStringList({"Name"}));
    // An unknown market gives an empty array, not an error.
    EXPECT_TRUE(json("wsDB_API2/stock.php?market=XX&query=Name&r_type=2").toArray().isEmpty());
    // A missing query string, an unknown field name or an r_type other than 2 all give 400.
    for (const QString& bad : {QString("wsDB_API2/stock.php"), QString("wsDB_API2/stock.php?market=SF&query=Nope&r_type=2"),
                               QString("wsDB_API2/stock.php?market=SF&query=Name&r_type=1")})
        EXPECT_EQ(get(bad).status, 400) << qPrintable(bad);

    // The figures move over time and stay within their swing.
    const auto a = standin::SampleQuotes::at(kit::Date::fromSecondsSinceEpoch(1000));
    const auto b = standin::SampleQuotes::at(kit::Date::fromSecondsSinceEpoch(1150));
    bool moved = false;
    for (int i = 0; i < a.size(); ++i) {
        moved = moved || a[i].newPrice != b[i].newPrice;
        EXPECT_LE(std::abs(a[i].newPrice - a[i].lastClose), a[i].lastClose * 0.05) << i;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(standin::SampleQuotes::at(kit::Date::fromSecondsSinceEpoch(1000))[0].newPrice, a[0].newPrice);
}

} // namespace
