/*
 * Tests kit::HttpClient against the Standin ApiServer, which logs every request and can script
 * per-path replies that are raw, dropped, held or delayed. It also uses a RawHttpServer for
 * oversized and trickling replies. Outcome objects record which callback ran, how often, and
 * whether it ran on the main thread. Tests that need time use VirtualClock and
 * kit::Clock::advance, so timeouts, deadlines and heap trims fire without real waiting. SetUp
 * requires httpSettled, so requests left by earlier tests are not counted.
 */
#include "platform/core/time/Clock.h"
#include "platform/core/threads/HeapTrim.h"
#include "platform/core/data/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTask.h"
#include "standin/Standin.h"
#include "tests/support/HttpOutcome.h"
#include "tests/support/Fences.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

using kit::HttpClient;
using kit::HttpError;
using standin::ScriptedReply;
using Outcome = testing_support::HttpOutcome;
using testing_support::waitUntil;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Requests that earlier tests left under way end once their servers
        // have gone: none is counted here.
        ASSERT_TRUE(testing_support::httpSettled());
    }
    standin::ApiServer& api() { return server.api(); }
    QString url(const QString& path) { return api().url(path); }

    standin::Standin server;
};

TEST_F(HttpClientTest, GetSendsSortedEscapedQuery)
{
    const QVariantMap params{
        {"r", "a b&c=d/e?f+g~h.i_j-k"},
        {"q", QStringLiteral("中文")},
        {"n", 42},
        {"d", 1.5},
        {"b", true},
        {"data", QByteArray::fromHex("0011aabbccdd")},
    };
    Outcome out;
    HttpClient().GET(url("Api/echo"), params, nullptr, out.success(), out.failure());
    ASSERT_TRUE(out.wait());

    const auto log = api().requests("Api/echo");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].method, "GET");
    // Parameters are sorted by name. Spaces become %20, &=/?+ are escaped, ~._- stay as they are,
    // and text is sent as UTF-8 percent-escapes. true is sent as 1, and bytes as their description
    // text.
    EXPECT_EQ(log[0].rawQuery, "b=1&d=1.5&data=%3C0011aabb%20ccdd%3E&n=42&q=%E4%B8%AD%E6%96%87"
                               "&r=a%20b%26c%3Dd%2Fe%3Ff%2Bg~h.i_j-k");
    EXPECT_EQ(log[0].query.value("q"), QStringLiteral("中文"));
    EXPECT_EQ(log[0].query.value("r"), "a b&c=d/e?f+g~h.i_j-k");
    EXPECT_TRUE(log[0].body.isEmpty());
}

TEST_F(HttpClientTest, GetAppendsToAnExistingQueryAndSendsNoneWithoutParams)
{
    Outcome a, b;
    // New parameters are appended with '&' to the query already in the URL.
    HttpClient().GET(url("Api/echo?x=1"), {{"y", "2"}}, nullptr, a.success(), a.failure());
    HttpClient().GET(url("Api/plain"), {}, nullptr, b.success(), b.failure());
    ASSERT_TRUE(a.wait());
    ASSERT_TRUE(b.wait());
    EXPECT_EQ(api().requests("Api/echo").value(0).rawQuery, "x=1&y=2");
    EXPECT_EQ(api().requests("Api/plain").value(0).rawPath, "/Api/plain");
    // With no parameters no query is sent at all.
    EXPECT_TRUE(api().requests("Api/plain").value(0).rawQuery.isEmpty());
}

TEST_F(HttpClientTest, PostSendsFormBody)
{
    Outcome out;
    HttpClient().POST(url("Api/User/login"),
                      {{"username", QStringLiteral("张三 & co")}, {"pwd", "e10adc39"}, {"photo", QByteArray("\x01\x02\x03\x04\x05", 5)}},
                      nullptr, out.success(), out.failure());
    ASSERT_TRUE(out.wait());
    const auto log = api().requests("Api/User/login");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_TRUE(log[0].rawQuery.isEmpty());
    EXPECT_EQ(log[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The form body uses the same sorting and escaping as the GET query.
    EXPECT_EQ(log[0].body, "photo=%3C01020304%2005%3E&pwd=e10adc39&username=%E5%BC%A0%E4%B8%89%20%26%20co");
    EXPECT_EQ(log[0].form.value("username"), QStringLiteral("张三 & co"));
    EXPECT_EQ(log[0].form.value("photo"), "<01020304 05>");
}

TEST_F(HttpClientTest, PostJsonSendsTheDocumentAsTheBody)
{
    Outcome out;
    // Quotes and backslashes stay inside their value.
    HttpClient().POSTJSON(url("Api/json"), QJsonObject{{"receipt-data", "a+b/=\" \\"}}, nullptr, out.success(),
                          out.failure());
    ASSERT_TRUE(out.wait());
    const auto log = api().requests("Api/json");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].header("Content-Type"), "application/json");
    // The body is compact JSON, with the quote and backslash escaped inside the string.
    EXPECT_EQ(log[0].body, R"({"receipt-data":"a+b/=\" \\"})");
    EXPECT_EQ(QJsonDocument::fromJson(log[0].body).object().value("receipt-data").toString(), "a+b/=\" \\");
}

TEST(HttpClientText, DescriptionTextOfData)
{
    const struct {
        const char* hex;
        const char* text;
    } cases[] = {
        {"", "<>"},
        {"ff", "<ff>"},
        {"00112233", "<00112233>"},
        {"0011223344", "<00112233 44>"},
        {"0011aabbccddeeff", "<0011aabb ccddeeff>"},
        {"000102030405060708", "<00010203 04050607 08>"},
    };
    // Description text is hex in groups of four bytes, separated by spaces, inside angle brackets.
    // Nine bytes give groups of 4, 4 and 1, and no bytes give "<>".
    for (const auto& c : cases)
        EXPECT_EQ(HttpClient::descriptionText(QByteArray::fromHex(c.hex)), QLatin1String(c.text)) << c.hex;
}

TEST(HttpClientText, ParameterText)
{
    EXPECT_EQ(HttpClient::parameterText(7200), "7200");
    EXPECT_EQ(HttpClient::parameterText(qint64(-129)), "-129");
    // Numbers take their shortest text, so 3.0 gives "3". false gives "0" and a null QVariant
    // gives empty text.
    EXPECT_EQ(HttpClient::parameterText(0.1), "0.1");
    EXPECT_EQ(HttpClient::parameterText(3.0), "3");
    EXPECT_EQ(HttpClient::parameterText(false), "0");
    EXPECT_EQ(HttpClient::parameterText(QVariant()), "");
    EXPECT_EQ(HttpClient::parameterText(QStringLiteral("文")), QStringLiteral("文"));
}

// How the client reads replies, with the default accepted types.
TEST_F(HttpClientTest, RepliesReachSuccessOrTheRightFailure)
{
    using Kind = HttpError::Kind;
    const struct {
        int status;
        QByteArray contentType;
        QByteArray body;
        // The content type matches case-insensitively, ignoring parameters such as charset. The
        // body must be a JSON object or array, so "42" fails to parse. A non-2xx status, 302
        // included, gives Status even when the body is valid JSON.
        std::optional<Kind> failure; // none: success
    } cases[] = {
        {200, "application/json", R"({"code":200})", std::nullopt},
        {200, "application/json; charset=utf-8", R"([1,2])", std::nullopt},
        {201, "Text/JavaScript", R"({"a":"b"})", std::nullopt},
        {200, "text/json", R"({"a":"b"})", std::nullopt},
        {200, "text/html", R"({"code":200})", Kind::ContentType},
        {200, "text/plain", R"({"code":200})", Kind::ContentType},
        {200, "", R"({"code":200})", Kind::ContentType},
        {200, "application/json", "<html>oops</html>", Kind::Parse},
        {200, "application/json", "42", Kind::Parse},
        {200, "application/json", R"({"code":200)", Kind::Parse},
        {404, "text/html", "<html>404</html>", Kind::Status},
        {500, "application/json", R"({"code":500})", Kind::Status},
        {302, "text/html", "", Kind::Status},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        SCOPED_TRACE(c.contentType.toStdString() + " " + c.body.toStdString());
        api().script("Api/case", ScriptedReply::raw(c.status, c.contentType, c.body));
        Outcome out;
        HttpClient().GET(url("Api/case"), {}, nullptr, out.success(), out.failure());
        ASSERT_TRUE(out.wait());
        // Exactly one of the two callbacks runs, once.
        EXPECT_EQ(out.calls, 1);
        if (c.failure) {
            ASSERT_TRUE(out.error.has_value());
            EXPECT_EQ(HttpError::kindName(out.error->kind), HttpError::kindName(*c.failure));
            EXPECT_EQ(out.error->httpStatus, c.status);
            EXPECT_EQ(out.error->body, c.body);
            EXPECT_FALSE(out.error->message.isEmpty());
        } else {
            ASSERT_TRUE(out.value.has_value());
            // Re-encoding the decoded value gives back the body exactly.
            EXPECT_EQ(kit::Json::compact(*out.value), c.body);
        }
    }
}

TEST_F(HttpClientTest, EmptyBodyDecodesToNull)
{
    api().script("Api/empty", ScriptedReply::raw(200, "", ""));
    Outcome out;
    HttpClient().GET(url("Api/empty"), {}, nullptr, out.success(), out.failure());
    ASSERT_TRUE(out.wait());
    ASSERT_TRUE(out.value.has_value());
    // An empty body succeeds as null even with no content type, while a non-empty body with no
    // type fails with ContentType.
    EXPECT_TRUE(out.value->isNull());
}

TEST_F(HttpClientTest, AcceptedContentTypesArePerClient)
{
    HttpClient htmlClient;
    htmlClient.setAcceptedContentTypes({"text/html"});
    HttpClient plainClient;
    // The count 2 serves this reply to both requests.
    api().script("Api/page", ScriptedReply::raw(200, "text/html; charset=UTF-8", R"({"result":[]})"), 2);

    Outcome html, plain;
    htmlClient.GET(url("Api/page"), {}, nullptr, html.success(), html.failure());
    ASSERT_TRUE(html.wait());
    plainClient.GET(url("Api/page"), {}, nullptr, plain.success(), plain.failure());
    ASSERT_TRUE(plain.wait());
    EXPECT_TRUE(html.value.has_value());
    ASSERT_TRUE(plain.error.has_value());
    EXPECT_EQ(plain.error->kind, HttpError::Kind::ContentType);
    // The list set on htmlClient changes no other client; a new client still has the three
    // defaults.
    EXPECT_EQ(HttpClient().acceptedContentTypes(),
              QStringList({"application/json", "text/json", "text/javascript"}));
}

TEST_F(HttpClientTest, RefusedAndDroppedConnectionsAreTransportErrors)
{
    // The network layer may send an idempotent request once more when its
    // connection closes before any reply: drop every attempt.
    api().script("Api/drop", ScriptedReply::dropped(), -1);
    Outcome dropped;
    HttpClient().GET(url("Api/drop"), {}, nullptr, dropped.success(), dropped.failure());
    ASSERT_TRUE(dropped.wait());
    ASSERT_TRUE(dropped.error.has_value());
    EXPECT_EQ(dropped.error->kind, HttpError::Kind::Transport);
    // httpStatus is 0 because no reply arrived.
    EXPECT_EQ(dropped.error->httpStatus, 0);

    api().refuseConnections();
    Outcome refused;
    HttpClient().POST(url("Api/x"), {{"a", 1}}, nullptr, refused.success(), refused.failure());
    ASSERT_TRUE(refused.wait());
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->kind, HttpError::Kind::Transport);
    // Even the immediate failure of a refused connection is reported on the main thread.
    EXPECT_TRUE(refused.onMainThread);

    // After listening again the same server answers new requests.
    ASSERT_TRUE(api().acceptConnections());
    Outcome again;
    api().script("Api/x", ScriptedReply::raw(200, "application/json", "{}"));
    HttpClient().GET(url("Api/x"), {}, nullptr, again.success(), again.failure());
    ASSERT_TRUE(again.wait());
    EXPECT_TRUE(again.value.has_value());
}

TEST_F(HttpClientTest, RequestFromAnotherThreadCompletesOnTheMainThread)
{
    api().script("Api/t", ScriptedReply::raw(200, "application/json", R"({"ok":1})"));
    Outcome out;
    // The worker only issues the request and ends; delivery happens on the main thread while
    // out.wait runs.
    QThread* worker = QThread::create([&] {
        HttpClient().GET(url("Api/t"), {}, nullptr, out.success(), out.failure());
    });
    worker->start();
    ASSERT_TRUE(out.wait());
    worker->wait();
    delete worker;
    EXPECT_TRUE(out.value.has_value());
    EXPECT_TRUE(out.onMainThread);
}

TEST_F(HttpClientTest, NoCallbackAfterTheContextIsGone)
{
    api().script("Api/slow", ScriptedReply::held());
    auto* owner = new QObject;
    bool called = false;
    HttpClient().GET(url("Api/slow"), {{"k", "v"}}, [&](const kit::HttpProgress&) { called = true; },
                     [&](const QJsonValue&) { called = true; },
                     [&](const HttpError&) { called = true; }, owner);
    // Waits until the server holds the request, so the owner is deleted while the request is under
    // way.
    ASSERT_TRUE(waitUntil([&] { return api().requestCount("Api/slow") == 1; }));
    delete owner;
    // The reply still comes (and the request was sent), but nobody hears it.
    EXPECT_EQ(api().release("Api/slow"), 1);
    // The task still ends after the release.
    ASSERT_TRUE(waitUntil([] { return kit::HttpTask::pendingCount() == 0; }));
    Outcome later;
    HttpClient().GET(url("Api/after"), {}, nullptr, later.success(), later.failure());
    // By the time this request completes, any late callback of the first request would have run,
    // so called is checked only after it.
    ASSERT_TRUE(later.wait());
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, CancelledTaskReportsNothing)
{
    api().script("Api/slow", ScriptedReply::held());
    Outcome out;
    QPointer<kit::HttpTask> task = HttpClient().GET(url("Api/slow"), {}, nullptr, out.success(), out.failure());
    ASSERT_TRUE(waitUntil([&] { return api().requestCount("Api/slow") == 1; }));
    ASSERT_TRUE(task);
    task->cancel();
    // The task goes once cancelled; with it goes all that could report.
    ASSERT_TRUE(waitUntil([&] {
        // Deferred deletions are run here, so the task's QPointer turns null once the task is
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !task;
    }));
    EXPECT_EQ(kit::HttpTask::pendingCount(), 0);
    // The reply that comes after all is heard by nobody.
    EXPECT_EQ(api().release("Api/slow"), 1);
    Outcome later;
    HttpClient().GET(url("Api/after"), {}, nullptr, later.success(), later.failure());
    ASSERT_TRUE(later.wait());
    EXPECT_EQ(out.calls, 0);
}

TEST_F(HttpClientTest, HeldRequestsStartOnlyWhenTheLastHoldIsReleased)
{
    testing_support::VirtualClock clock;
    api().script("Api/held", ScriptedReply::delayed(120)); // far beyond the test
    HttpClient::holdRequests();
    HttpClient::holdRequests();
    Outcome a, b, c;
    HttpClient().GET(url("Api/held"), {{"n", 1}}, nullptr, a.success(), a.failure());
    QPointer<kit::HttpTask> dropped = HttpClient().GET(url("Api/dropped"), {}, nullptr, b.success(), b.failure());
    HttpClient().GET(url("Api/held"), {{"n", 2}}, nullptr, c.success(), c.failure());
    // Held requests count as pending although none has reached the server.
    EXPECT_EQ(kit::HttpTask::pendingCount(), 3);
    dropped->cancel();
    // A held request has not started: its timeout does not run either.
    kit::Clock::advance(31.0);
    // Two holds need two releases: after the first release and 62 clock seconds in all, neither
    // request has started or timed out.
    HttpClient::releaseRequests();
    kit::Clock::advance(31.0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(a.done);
    EXPECT_FALSE(c.done);

    HttpClient::releaseRequests();
    ASSERT_TRUE(waitUntil([&] { return api().requestCount("Api/held") == 2; }));
    const auto log = api().requests("Api/held");
    EXPECT_EQ(QSet<QString>({QString(log.value(0).rawQuery), QString(log.value(1).rawQuery)}),
              QSet<QString>({"n=1", "n=2"}));
    // The request cancelled while held never reached the server.
    EXPECT_EQ(api().requestCount("Api/dropped"), 0);
    // Started now, they time out from now.
    kit::Clock::advance(31.0);
    ASSERT_TRUE(a.wait(2));
    ASSERT_TRUE(c.wait(2));
    EXPECT_EQ(a.error->kind, HttpError::Kind::Timeout);
    EXPECT_EQ(b.calls, 0);
}

TEST_F(HttpClientTest, TheHeapIsTrimmedOnceNoRequestHasBeenUnderWayForAWhile)
{
    testing_support::VirtualClock clock;
    api().script("Api/slow", ScriptedReply::delayed(120)); // far beyond the test
    ASSERT_EQ(kit::HttpTask::pendingCount(), 0);
    // A trim that the requests of earlier tests set going runs first.
    kit::Clock::advance(kit::HeapTrim::kSettle + 1);
    const int before = kit::HeapTrim::trims();
    Outcome a, b;
    HttpClient().GET(url("Api/a"), {}, nullptr, a.success(), a.failure());
    QPointer<kit::HttpTask> slow = HttpClient().GET(url("Api/slow"), {}, nullptr, b.success(), b.failure());
    ASSERT_TRUE(a.wait(5));
    kit::Clock::advance(kit::HeapTrim::kSettle + 1);
    // The slow request is still pending, so no trim happens even after kSettle.
    EXPECT_EQ(kit::HeapTrim::trims(), before) << "a request is still under way";
    ASSERT_TRUE(slow);
    slow->cancel();
    kit::Clock::advance(kit::HeapTrim::kSettle + 1);
    // Once the cancel leaves nothing pending, exactly one trim follows kSettle.
    EXPECT_EQ(kit::HeapTrim::trims(), before + 1);
}

TEST_F(HttpClientTest, TimesOutOnTheKitClockWhenNothingArrives)
{
    EXPECT_EQ(HttpClient().timeout(), 30.0);
    testing_support::VirtualClock clock;
    api().script("Api/hang", ScriptedReply::delayed(120)); // far beyond the test
    Outcome out;
    HttpClient().GET(url("Api/hang"), {}, nullptr, out.success(), out.failure());
    ASSERT_TRUE(waitUntil([&] { return api().requestCount("Api/hang") == 1; }));
    // 29 s is inside the 30 s default; 30.5 s is past it and gives one Timeout.
    kit::Clock::advance(29.0);
    EXPECT_FALSE(out.done);
    kit::Clock::advance(1.5);
    ASSERT_TRUE(out.wait(2));
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->kind, HttpError::Kind::Timeout);
    EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, ShorterTimeoutAndNoneAtAll)
{
    testing_support::VirtualClock clock;
    api().script("Api/hang", ScriptedReply::delayed(120), 2);
    HttpClient quick;
    quick.setTimeout(5);
    HttpClient patient;
    patient.setTimeout(0);
    // Timeout and deadline 0 turn both limits off; after 3600 s quick has timed out at 5 s, and
    // patient is still waiting.
    patient.setDeadline(0);
    Outcome a, b;
    QObject scope; // the unanswered request must not report into b after the test
    quick.GET(url("Api/hang"), {}, nullptr, a.success(), a.failure());
    patient.GET(url("Api/hang"), {}, nullptr, b.success(), b.failure(), &scope);
    ASSERT_TRUE(waitUntil([&] { return api().requestCount("Api/hang") == 2; }));
    kit::Clock::advance(3600);
    ASSERT_TRUE(a.wait(2));
    EXPECT_EQ(a.error->kind, HttpError::Kind::Timeout);
    EXPECT_FALSE(b.done);
}

TEST_F(HttpClientTest, ProgressReportsUploadForPostAndDownloadForGet)
{
    const QByteArray big(200000, 'x');
    api().route("Api/big", [&](const standin::HttpRequest&) {
        return standin::HttpReply::json(QJsonObject{{"blob", QString::fromLatin1(big)}});
    });
    qint64 lastDone = 0, lastTotal = 0;
    bool onMain = true;
    auto progress = [&](const kit::HttpProgress& p) {
        lastDone = p.completedUnitCount;
        lastTotal = p.totalUnitCount;
        onMain = onMain && QThread::currentThread() == qApp->thread();
    };
    Outcome get;
    HttpClient().GET(url("Api/big"), {}, progress, get.success(), get.failure());
    ASSERT_TRUE(get.wait());
    ASSERT_TRUE(get.value.has_value());
    // The total exceeds the blob because the JSON wrapping adds bytes; at the end done equals
    // total.
    EXPECT_GT(lastTotal, qint64(big.size()));
    EXPECT_EQ(lastDone, lastTotal);

    lastDone = lastTotal = 0;
    Outcome post;
    HttpClient().POST(url("Api/upload"), {{"photo", big}}, progress, post.success(), post.failure());
    ASSERT_TRUE(post.wait());
    const qint64 bodySize = api().requests("Api/upload").value(0).body.size();
    // The body is larger than big because the bytes go as description text after "photo=", and
    // upload progress ends at exactly that size.
    EXPECT_GT(bodySize, qint64(big.size()));
    EXPECT_EQ(lastTotal, bodySize);
    EXPECT_EQ(lastDone, bodySize);
    // Every progress callback, for both requests, ran on the main thread.
    EXPECT_TRUE(onMain);
}

} // namespace

// A reply larger than the client's bound fails as a transport error, whether
// its length is announced or it simply never ends. The client takes the body
// as the socket delivers it and the network layer buffers only a bounded
// amount, so the client itself never holds more than the bound and one read,
// however fast the server pushes and whatever the machine's socket buffers
// hold. (A network layer that read on without a bound handed over megabytes
// at a time.)
TEST(HttpClientLimits, OversizedAndEndlessRepliesFailWithBoundedMemory)
{
    ASSERT_TRUE(testing_support::httpSettled()) << "requests of earlier tests have ended";
    // Zeroes the peak counters so that only these replies are measured.
    kit::HttpTask::resetReplyPeaks();
    for (const auto& c : testing_support::oversizedReplies("application/json")) {
        SCOPED_TRACE(c.name);
        testing_support::RawHttpServer server(c.headers);
        server.setFlood(c.flood);
        ASSERT_TRUE(server.start());
        HttpClient client;
        // A 1 MiB bound on this client only; the received count may pass it by at most one read
        // buffer.
        client.setMaxReplyBytes(1 << 20);
        Outcome out;
        client.GET(server.url("Api/rooms"), {}, nullptr, out.success(), out.failure());
        ASSERT_TRUE(out.wait(20));
        ASSERT_TRUE(out.error.has_value());
        EXPECT_EQ(out.error->kind, HttpError::Kind::Transport);
        EXPECT_LE(out.error->receivedBytes, (1 << 20) + kit::HttpTask::kReadBufferBytes);
        // Setting the bound on one client leaves the default for new ones.
        EXPECT_EQ(HttpClient().maxReplyBytes(), HttpClient::kDefaultMaxReplyBytes);
    }
    const kit::HttpTask::ReplyPeaks peaks = kit::HttpTask::replyPeaks();
    EXPECT_GT(peaks.read, 0) << "the endless reply was read";
    // No single read took more than one read buffer, and the body never grew past the bound plus
    // one buffer.
    EXPECT_LE(peaks.read, kit::HttpTask::kReadBufferBytes);
    EXPECT_LE(peaks.body, (1 << 20) + kit::HttpTask::kReadBufferBytes);
}

// A server that sends a byte every 20 s never lets the idle timeout fire; the
// overall deadline still ends the request.
TEST(HttpClientLimits, TricklingReplyEndsAtTheDeadline)
{
    testing_support::VirtualClock clock;
    testing_support::RawHttpServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n");
    ASSERT_TRUE(server.start());
    // The default overall deadline is 60 s, against the 30 s idle timeout.
    EXPECT_EQ(HttpClient().deadline(), 60.0);
    Outcome out;
    int progress = 0;
    HttpClient().GET(server.url("Api/slow"), {}, [&](const kit::HttpProgress&) { ++progress; },
                     out.success(), out.failure());
    ASSERT_TRUE(waitUntil([&] { return server.answered(); }));
    // The network layer reports progress at most every 150 ms: send a byte
    // until one is reported, so the client has surely seen data move.
    auto trickle = [&] {
        const int seen = progress;
        // Sends up to 50 bytes, giving each 0.2 s to show progress, so data has surely moved
        // before the clock jumps.
        for (int i = 0; i < 50; ++i) {
            server.sendByte();
            if (waitUntil([&] { return progress > seen; }, 0.2))
                return true;
        }
        return false;
    };
    // Each step moves data and then advances 20 s, always under the idle timeout. After 20 s and
    // 40 s the request still runs; at 60 s the deadline ends it with Timeout.
    for (int step = 1; step <= 3; ++step) {
        ASSERT_TRUE(trickle());
        kit::Clock::advance(20);
        if (step < 3) {
            EXPECT_FALSE(out.done) << "ended after " << step * 20 << " s";
        }
    }
    ASSERT_TRUE(out.wait(5));
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->kind, HttpError::Kind::Timeout);
}
