#include "common/net/JXHTTPTool.h"
#include "platform/core/data/ModelMapper.h"
#include "standin/Standin.h"
#include "standin/UserApi.h"
#include "tests/support/HttpOutcome.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <optional>

using kit::HttpError;
using standin::ScriptedReply;
using Outcome = testing_support::HttpOutcome;
using testing_support::waitUntil;

namespace {

class JXHTTPToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    QString url(const QString& path) { return server.api().url(path); }

    standin::Standin server;
    QObject scope; // goes first: no callback reaches a finished test
};

// Both requests are sent before either is awaited, so the two guest accounts are made by two
// concurrent calls.
TEST_F(JXHTTPToolTest, GuestTokenAnswersAFreshGuestAccount)
{
    Outcome first, second;
    JXHTTPTool::GET(url(standin::UserApi::kGuestTokenPath), {}, nullptr, first.success(),
                    first.failure(), &scope);
    JXHTTPTool::GET(url(standin::UserApi::kGuestTokenPath), {}, nullptr, second.success(),
                    second.failure(), &scope);
    ASSERT_TRUE(first.wait());
    ASSERT_TRUE(second.wait());
    ASSERT_TRUE(first.value && second.value);
    EXPECT_TRUE(first.onMainThread);
    EXPECT_EQ(JXHTTPTool::replyCode(*first.value), 200);

    // The payload sits under "result" in the reply envelope; type is compared as the string "1"
    // while expires is the number 7200.
    const QJsonObject result = first.value->toObject().value("result").toObject();
    EXPECT_EQ(result.value("type"), QJsonValue("1"));
    EXPECT_EQ(result.value("expires"), QJsonValue(7200));
    EXPECT_FALSE(result.value("nickname").toString().isEmpty());
    const QString token = result.value("token").toString();
    EXPECT_EQ(token.size(), 32);
    // Each call must yield its own token, not a shared or cached one.
    EXPECT_NE(token, second.value->toObject()["result"].toObject()["token"].toString());
    // The server stored an account under the returned token with the same nickname, so the reply
    // describes a real account.
    ASSERT_TRUE(server.data().accountForToken(token).has_value());
    EXPECT_EQ(server.data().accountForToken(token)->value("nickname"), result.value("nickname"));
}

TEST_F(JXHTTPToolTest, RepliesUnderEachContentType)
{
    // Each row is one scripted reply: when code is set the request must succeed with that reply
    // code, otherwise it must fail with the given kind.
    const struct {
        QByteArray contentType;
        QByteArray body;
        std::optional<qint64> code;          // success with this reply code
        HttpError::Kind failure = HttpError::Kind::Transport; // else this failure
    } cases[] = {
        {"text/html", R"({"code":200,"result":{"a":"b"}})", 200},
        {"text/html; charset=utf-8", R"({"code":"200","result":[]})", 200},
        {"text/plain", R"({"code":300,"result":"已存在"})", 300},
        {"application/json", R"({"code":-129})", -129},
        {"text/json", R"({"result":{}})", 0},
        {"text/javascript", R"([{"code":200}])", 0},
        {"application/xml", R"({"code":200})", std::nullopt, HttpError::Kind::ContentType},
        {"image/png", R"({"code":200})", std::nullopt, HttpError::Kind::ContentType},
        {"text/html", "<html><body>Fatal error</body></html>", std::nullopt, HttpError::Kind::Parse},
    };
    // The cases show that a media type in the accepted list succeeds even with a charset
    // parameter, a string code "200" reads as 200, a missing code or an array body reads as 0, XML
    // and PNG fail as ContentType, and HTML text that is not JSON fails as Parse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType.toStdString() + " " + c.body.toStdString());
        // The same path is scripted again before each request, so each request receives that
        // case's body and content type.
        server.api().script("Api/Case/run", ScriptedReply::raw(200, c.contentType, c.body));
        Outcome out;
        JXHTTPTool::GET(url("Api/Case/run"), {{"accesstoken", "t"}}, nullptr, out.success(),
                        out.failure(), &scope);
        ASSERT_TRUE(out.wait());
        EXPECT_TRUE(out.onMainThread);
        if (c.code) {
            ASSERT_TRUE(out.value.has_value());
            EXPECT_EQ(JXHTTPTool::replyCode(*out.value), *c.code);
        } else {
            ASSERT_TRUE(out.error.has_value());
            EXPECT_EQ(HttpError::kindName(out.error->kind), HttpError::kindName(c.failure));
        }
    }
}

// Null callbacks and no context object must not stop the request from being sent, even when the
// reply is an HTTP 500.
TEST_F(JXHTTPToolTest, AbsentCallbacksStillSendTheRequest)
{
    server.api().script("Api/Quiet/get", ScriptedReply::raw(200, "text/html", R"({"code":200})"));
    server.api().script("Api/Quiet/post", ScriptedReply::raw(500, "text/html", "broken"));
    JXHTTPTool::GET(url("Api/Quiet/get"), {{"a", "1"}}, nullptr, nullptr, nullptr);
    JXHTTPTool::POST(url("Api/Quiet/post"), {{"b", "2"}}, nullptr, nullptr, nullptr);
    // With no callbacks to wait on, the test polls the server's request log until both requests
    // have arrived.
    ASSERT_TRUE(waitUntil([&] { return server.api().requests().size() == 2; }));
    EXPECT_EQ(server.api().requests("Api/Quiet/get").value(0).query.value("a"), "1");
    EXPECT_EQ(server.api().requests("Api/Quiet/post").value(0).form.value("b"), "2");

    // Both replies are handled (and skipped) before this later one finishes.
    server.api().script("Api/Quiet/last", ScriptedReply::delayed(0.2));
    // A later request that has callbacks still completes, which shows the two replies without
    // callbacks were processed without disturbing the tool.
    Outcome last;
    JXHTTPTool::GET(url("Api/Quiet/last"), {}, nullptr, last.success(), last.failure(), &scope);
    EXPECT_TRUE(last.wait());
}

// When the connection is refused, the failure callback runs with a Transport error on the main
// thread, and the progress callback never runs.
TEST_F(JXHTTPToolTest, RefusedConnectionReachesFailureOnTheMainThread)
{
    server.api().refuseConnections();
    Outcome out;
    bool progressed = false;
    JXHTTPTool::POST(url(standin::UserApi::kGuestTokenPath), {}, [&](const kit::HttpProgress&) { progressed = true; },
                     out.success(), out.failure(), &scope);
    ASSERT_TRUE(out.wait());
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->kind, HttpError::Kind::Transport);
    EXPECT_TRUE(out.onMainThread);
    EXPECT_FALSE(out.value.has_value());
    EXPECT_FALSE(progressed);
}

// The token as a parameter, as a request model's field, and as a path segment.
struct TokenRequest {
    QString accesstoken;
    QString title;
    static const kit::ModelSchema<TokenRequest>& schema()
    {
        static const auto s = kit::ModelSchema<TokenRequest>()
                                  .field("accesstoken", &TokenRequest::accesstoken)
                                  .field("title", &TokenRequest::title);
        return s;
    }
};

TEST_F(JXHTTPToolTest, TheThreeWaysTheTokenTravels)
{
    const QString token = server.data().newGuestAccount().value("token").toString();
    QString pathToken;
    // The route records the token only when exactly two segments follow the prefix and the first
    // is "accesstoken", so tokenPath must produce that shape.
    server.api().routePrefix("Test/tokenInPath", [&](const standin::HttpRequest& r) {
        const QStringList segments = r.segmentsAfter("Test/tokenInPath");
        if (segments.size() == 2 && segments[0] == "accesstoken")
            pathToken = segments[1];
        return standin::HttpReply::envelope(200, QJsonObject{{"grade", "3"}});
    });

    Outcome asParam, asModel, asPath, oddPath;
    JXHTTPTool::GET(url("Api/User/getbalance"), {{"accesstoken", token}}, nullptr, asParam.success(),
                    asParam.failure(), &scope);
    const TokenRequest model{token, QStringLiteral("今晚直播")};
    // The model is turned to JSON and then to a variant map, so its fields arrive as form fields
    // of the POST body.
    JXHTTPTool::POST(url("Api/Livecategory/getVideosStatu"),
                     TokenRequest::schema().toJson(model).toVariantMap(), nullptr, asModel.success(),
                     asModel.failure(), &scope);
    JXHTTPTool::GET(url("Test/tokenInPath/") + JXHTTPTool::tokenPath(token), {}, nullptr,
                    asPath.success(), asPath.failure(), &scope);
    // All three requests are in flight at once; the test waits on each before inspecting the
    // request log.
    for (Outcome* o : {&asParam, &asModel, &asPath})
        ASSERT_TRUE(o->wait());

    EXPECT_EQ(server.api().requests("Api/User/getbalance").value(0).query.value("accesstoken"), token);
    const auto goLive = server.api().requests("Api/Livecategory/getVideosStatu").value(0);
    EXPECT_EQ(goLive.form.value("accesstoken"), token);
    EXPECT_EQ(goLive.form.value("title"), QStringLiteral("今晚直播"));
    EXPECT_EQ(pathToken, token);
    ASSERT_TRUE(asPath.value.has_value());
    EXPECT_EQ(JXHTTPTool::replyCode(*asPath.value), 200);

    // A token with path or query characters stays one segment of the path.
    JXHTTPTool::GET(url("Test/tokenInPath/") + JXHTTPTool::tokenPath("a/b?c=d"), {}, nullptr,
                    oddPath.success(), oddPath.failure(), &scope);
    ASSERT_TRUE(oddPath.wait());
    EXPECT_EQ(pathToken, "a/b?c=d");
    EXPECT_TRUE(server.api().requests().last().rawQuery.isEmpty());
}

// A QByteArray parameter is sent as its description text rather than as raw bytes.
TEST_F(JXHTTPToolTest, PictureBytesTravelAsTheirDescriptionText)
{
    Outcome out;
    JXHTTPTool::POST(url("Api/User/uploadheadimage"),
                     {{"accesstoken", "tok"}, {"headimage", QByteArray::fromHex("89251b42e0f57915bd")}},
                     nullptr, out.success(), out.failure(), &scope);
    ASSERT_TRUE(out.wait());
    const auto r = server.api().requests("Api/User/uploadheadimage").value(0);
    // For nine bytes, the text is hex in groups of four bytes, separated by spaces and wrapped in
    // angle brackets: "<89504e47 0d0a1a0a 00>".
    EXPECT_EQ(r.form.value("headimage"), "<89504e47 0d0a1a0a 00>");
    // In the form-encoded body, "<" becomes %3C, each space becomes %20 and ">" becomes %3E.
    EXPECT_TRUE(r.body.contains("headimage=%3C89504e47%200d0a1a0a%2000%3E"));
}

// replyCode reads integers and numeric strings (a leading space is accepted), keeps the sign, and
// truncates 200.9 to 200. It gives 0 for non-numeric text, null, a missing key, an array body or
// an undefined QJsonValue.
TEST(JXHTTPToolReplyCode, ReadsTheEnvelopeCode)
{
    const struct {
        const char* json;
        qint64 code;
    } cases[] = {
        {R"({"code":200})", 200},     {R"({"code":"200"})", 200}, {R"({"code":" 300"})", 300},
        {R"({"code":-129})", -129},   {R"({"code":"-129"})", -129}, {R"({"code":200.9})", 200},
        {R"({"code":"abc"})", 0},     {R"({"code":null})", 0},   {R"({"result":{}})", 0},
        {R"([{"code":200}])", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JXHTTPTool::replyCode(kit::Json::parse(c.json)), c.code) << c.json;
    EXPECT_EQ(JXHTTPTool::replyCode(QJsonValue()), 0);
    // The accepted types are compared as an ordered list, so their order is checked too.
    EXPECT_EQ(JXHTTPTool::acceptedContentTypes(),
              QStringList({"text/plain", "application/json", "text/json", "text/javascript", "text/html"}));
}

} // namespace
