// Publishing against the local RTMP server (scripts/rtmp); skipped when the
// server's environment is absent.
#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/SerialQueue.h"
#include "platform/media/publisher/LivePublisherPreviewView.h"
#include "platform/media/publisher/LivePublisherSession.h"
#include "platform/media/publisher/LivePublisherSessionDelegate.h"
#include "tests/media/PublisherStreamProbe.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

using namespace kit;
using testing_support::waitUntil;

namespace {

// The publish key put into every stream description; TearDown fails the test if any captured Qt or
// libav log line contains it.
const char* const kKey = "pk-Secret-7391";

// Guards logLines, because both handlers below can be called from whichever thread logs, not only
// the test's own thread.
std::mutex logMutex;
QStringList logLines;

// Replaces Qt's message handler for the test and only records the text; nothing is passed on to
// the previous handler, so Qt output is collected rather than printed.
void captureQt(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    std::lock_guard lock(logMutex);
    logLines << msg;
}

// libav's log callback. It drops messages above the current av_log level, as the default callback
// does, then formats one line into a fixed 1024-byte buffer, so longer messages are truncated.
void captureAv(void* avcl, int level, const char* fmt, va_list vl)
{
    if (level > av_log_get_level())
        return;
    char line[1024];
    // Starting at 1 lets av_log_format_line add the context prefix to the line.
    int prefix = 1;
    av_log_format_line(avcl, level, fmt, vl, line, sizeof line, &prefix);
    std::lock_guard lock(logMutex);
    logLines << QString::fromUtf8(line);
}

// Records what the session reports, as the broadcasting screen would receive it.
class Recorder : public QObject, public LivePublisherSessionDelegate {
public:
    // Each list grows in callback order, so first() and last() give the earliest and latest
    // report.
    QList<LivePublisherStreamState> states;
    QList<LivePublisherError> disconnects;
    QList<LivePublisherStreamStatus> statuses;
    // Sticky flag: note() ORs into it, so a single off-main-thread callback stays recorded for the
    // rest of the test.
    bool offMainThread = false;
    void publisherSessionStreamStateDidChange(LivePublisherSession*, LivePublisherStreamState s) override { note(); states << s; }
    void publisherSessionDidDisconnectWithError(LivePublisherSession*, const LivePublisherError& e) override { note(); disconnects << e; }
    void publisherSessionStreamStatusDidUpdate(LivePublisherSession*, const LivePublisherStreamStatus& s) override { note(); statuses << s; }
    void note() { offMainThread |= !MainQueue::isMainThread(); }
};

QJsonObject description(const QString& publishHost, const QString& title)
{
    const QString host = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
    return QJsonObject {
        {"id", "z1.hb." + title},
        {"title", title},
        {"hub", "hb"},
        {"publishKey", kKey},
        {"publishSecurity", "static"},
        {"profiles", QJsonArray {}},
        {"hosts", QJsonObject {{"publish", QJsonObject {{"rtmp", publishHost}}},
                               {"play", QJsonObject {{"rtmp", host}, {"http", host}}}}},
    };
}

class PublisherRtmpTest : public ::testing::Test {
protected:
    // GTEST_SKIP here skips the test body, but TearDown still runs, which is why TearDown checks
    // host too.
    void SetUp() override
    {
        host = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
        if (host.isEmpty())
            GTEST_SKIP() << "no local RTMP server (run scripts/rtmp start and source its env)";
        // A random title below 1000000 gives each run its own stream name on the shared server.
        title = QStringLiteral("pub%1").arg(QRandomGenerator::global()->generate() % 1000000);
        {
            // The log is cleared before the handlers are installed, so TearDown checks only this
            // test's lines.
            std::lock_guard lock(logMutex);
            logLines.clear();
        }
        previousHandler = qInstallMessageHandler(captureQt);
        av_log_set_callback(captureAv);
    }
    void TearDown() override
    {
        if (host.isEmpty())
            return;
        // The session is destroyed before the handlers are restored, so anything it logs while
        // shutting down is still captured and checked for the key.
        session.reset();
        qInstallMessageHandler(previousHandler);
        av_log_set_callback(av_log_default_callback);
        std::lock_guard lock(logMutex);
        for (const QString& line : logLines)
            EXPECT_FALSE(line.contains(QLatin1String(kKey))) << "a log line shows the publish key: " << line.toStdString();
    }

    // A session with the broadcasting screen's settings.
    void makeSession(const QJsonObject& dict)
    {
        // 375x667 at 30 fps, 72 and 800000, Baseline level 3.1. The first test expects a key-frame
        // gap of at most 72 frames and a published size of 374x666, one pixel less in each
        // even-sized direction.
        LivePublisherVideoStreamingConfiguration video(QSize(375, 667), 30, 72, 800000,
                                                       LivePublisherH264ProfileLevel::Baseline31);
        session = std::make_unique<LivePublisherSession>(LivePublisherVideoCaptureConfiguration::defaultConfiguration(),
                                                         LivePublisherAudioCaptureConfiguration::defaultConfiguration(),
                                                         video,
                                                         LivePublisherAudioStreamingConfiguration::defaultConfiguration(),
                                                         LivePublisherStream::fromJsonDictionary(dict), 1);
        // The recorder is a fixture member and outlives the session, which TearDown resets first.
        session->setDelegate(&recorder);
    }

    bool startAndWait()
    {
        // -1 means the completion has not run; the bool sets it to 0 or 1, so the wait ends on
        // either outcome and the caller then tells success from failure.
        int result = -1;
        session->start([&](bool ok) { result = ok; });
        // Success needs both a true completion and the Connected state at that moment.
        return waitUntil([&] { return result >= 0; }, 20) && result == 1
               && session->streamState() == LivePublisherStreamState::Connected;
    }

    // The viewer's address of the same description: rtmp://<play host>/<hub>/<title>.
    QString playUrl() const
    {
        const LivePublisherStream s = session->stream();
        return QStringLiteral("rtmp://%1/%2/%3").arg(s.playHost(), s.hub(), s.title());
    }

    QString host, title;
    Recorder recorder;
    std::unique_ptr<LivePublisherSession> session;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(PublisherRtmpTest, PublishesAtTheScreensSettingsReadableAtThePlayAddress)
{
    makeSession(description(host, title));
    session->setStatusInterval(1.0);
    session->setBeautyFilterOn(true);
    session->setBeautify(0.5);
    session->setWhiten(0.5);
    session->setRedden(0.5);
    ASSERT_TRUE(startAndWait());

    PublisherStreamProbe probe;
    ASSERT_TRUE(probe.open(playUrl()));
    probe.readFor(6.0, false, 60);
    // Two key frames to measure their spacing by (on a busy machine the
    // frames come more slowly; the spacing in frames stays).
    EXPECT_TRUE(probe.readUntilKeyFrames(2, 60)) << probe.summary().toStdString();

    EXPECT_TRUE(probe.hasH264);
    EXPECT_TRUE(probe.hasAac);
    // The mask keeps the profile_idc byte, where 66 is H.264 Baseline; level 31 is level 3.1.
    EXPECT_EQ(probe.videoProfile & 0xff, 66) << "H.264 Baseline";
    EXPECT_EQ(probe.videoLevel, 31);
    EXPECT_EQ(probe.width, 374);
    EXPECT_EQ(probe.height, 666);
    // The rate is the configured one, whatever the machine's load: the
    // stream's metadata names it and every picture sits on its grid (a busy
    // machine may skip pictures, never move them off it).
    EXPECT_EQ(probe.metadataFrameRate, 30.0) << probe.summary().toStdString();
    EXPECT_TRUE(probe.onFrameGrid(30.0)) << probe.summary().toStdString();
    int keys = 0;
    const int gap = probe.largestKeyFrameGap(&keys);
    EXPECT_GE(keys, 2);
    EXPECT_GT(gap, 0);
    // Follows from the 72 configured in makeSession: no two key frames may be further apart.
    EXPECT_LE(gap, 72);
    EXPECT_FALSE(probe.pictures.empty());

    EXPECT_TRUE(waitUntil([&] { return !recorder.statuses.isEmpty(); }, 5));
    ASSERT_FALSE(recorder.statuses.isEmpty());
    // Frames and bytes went out; how many a second depends on the machine.
    EXPECT_GT(recorder.statuses.last().videoFrameRate, 0);
    EXPECT_GT(recorder.statuses.last().totalBitrate, 0);
    // The first reported state must be Connecting, i.e. no other state is reported before the
    // connect starts.
    EXPECT_EQ(recorder.states.first(), LivePublisherStreamState::Connecting);
    EXPECT_TRUE(recorder.states.contains(LivePublisherStreamState::Connected));
}

TEST_F(PublisherRtmpTest, BeautyAndCameraSwitchChangeThePublishedPicture)
{
    makeSession(description(host, title));
    ASSERT_TRUE(startAndWait());
    PublisherStreamProbe probe;
    ASSERT_TRUE(probe.open(playUrl()));

    probe.readFor(2.0, false, 20);
    // Baseline averages taken with the beauty filter off, for comparison after it is turned on.
    const auto plain = probe.averagePicture();
    ASSERT_FALSE(probe.pictures.empty());

    session->setBeautyFilterOn(true);
    session->setBeautify(0.5);
    session->setWhiten(0.5);
    session->setRedden(0.5);
    // Clearing pictures here means averagePicture below is taken only over pictures read after the
    // filter change.
    probe.pictures.clear();
    // Pictures made before the switch are still on their way: read past them.
    ASSERT_TRUE(probe.readUntil([&](const auto& p) { return p.meanY > plain.meanY + 10; }, 10))
        << "whitening reaches the stream";
    probe.readFor(0, false, 20);
    ASSERT_FALSE(probe.pictures.empty());
    const auto beauty = probe.averagePicture();
    EXPECT_GT(beauty.meanY, plain.meanY + 10) << "whitening lifts the picture";

    session->toggleCamera();
    EXPECT_EQ(session->captureDevicePosition(), CaptureDevicePosition::Back);
    probe.pictures.clear();
    // A blue picture raises the U (Cb) chroma plane, so a jump of more than 20 over the beauty
    // average marks the back camera's frames.
    ASSERT_TRUE(probe.readUntil([&](const auto& p) { return p.meanU > beauty.meanU + 20; }, 10))
        << "the back camera's picture reaches the stream";
    probe.readFor(0, false, 20);
    ASSERT_FALSE(probe.pictures.empty());
    const auto back = probe.averagePicture();
    EXPECT_GT(back.meanU, beauty.meanU + 20) << "the back camera's pattern is blue";
}

TEST_F(PublisherRtmpTest, SessionRunsOnASerialQueueWithReportsOnTheMainThread)
{
    // The broadcasting screen's way: made, started, switched and destroyed on
    // its session queue; preview and beauty toggle on the main thread.
    auto queue = std::make_unique<SerialQueue>("publisher.session");
    // sync blocks until the session exists, so the main thread can use previewView right after.
    queue->sync([&] {
        makeSession(description(host, title));
        session->setBeautyFilterOn(true);
        session->setBeautify(0.5);
        session->setWhiten(0.5);
        session->setRedden(0.5);
    });
    QWidget screen;
    screen.resize(375, 667);
    auto* preview = session->previewView();
    ASSERT_NE(preview, nullptr);
    // Parenting the preview to the widget gives it a parent in the test's own screen; the widget
    // is a local that lives until the test ends.
    preview->setParent(&screen);
    int started = -1;
    bool completionOnMain = false;
    // start is called from the queue, yet the completion must come on the main thread;
    // completionOnMain records where it ran.
    queue->async([&] {
        session->start([&](bool ok) {
            completionOnMain = MainQueue::isMainThread();
            started = ok;
        });
    });
    ASSERT_TRUE(waitUntil([&] { return started >= 0; }, 20));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(completionOnMain);
    // Camera switches run on the queue while the beauty filter flips on and off (i % 2) on the
    // main thread, so the two kinds of call run at once on different threads.
    for (int i = 0; i < 5; ++i) {
        queue->async([&] { session->toggleCamera(); });
        session->setBeautyFilterOn(i % 2);
    }
    ASSERT_TRUE(waitUntil([&] { return !preview->currentFrame().isNull(); }, 5));
    QElapsedTimer t;
    t.start();
    // destroy runs on the session queue and must finish within 3000 ms.
    queue->sync([&] { session->destroy(); });
    EXPECT_LT(t.elapsed(), 3000);
    // Reports the session posted to the main queue before destroy returned have run only after
    // this fence, so the checks below see them all.
    ASSERT_TRUE(testing_support::mainQueueFence()); // the reports the session posted have run
    EXPECT_FALSE(recorder.offMainThread);
    EXPECT_TRUE(recorder.states.contains(LivePublisherStreamState::Connected));
    // The last state after destroy must be Disconnected.
    EXPECT_EQ(recorder.states.last(), LivePublisherStreamState::Disconnected);
}

TEST_F(PublisherRtmpTest, ServerDroppingThePublisherBringsTheDisconnectCallback)
{
    const QString control = qEnvironmentVariable("VELTORA_TEST_RTMP_CONTROL");
    if (control.isEmpty())
        GTEST_SKIP() << "the RTMP server has no control address";
    makeSession(description(host, title));
    ASSERT_TRUE(startAndWait());
    PublisherStreamProbe before;
    ASSERT_TRUE(before.open(playUrl()));

    QNetworkAccessManager nam;
    // The server's control endpoint drops the publisher named by app (the hub "hb") and name (the
    // title).
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(control + "/drop/publisher?app=hb&name=" + title)));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }, 10));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    reply->deleteLater();

    // Unlike a stop or a failed connect, a drop by the server must reach the delegate's disconnect
    // callback with a message and a non-zero code.
    ASSERT_TRUE(waitUntil([&] { return !recorder.disconnects.isEmpty(); }, 15));
    EXPECT_FALSE(recorder.disconnects.first().message.isEmpty());
    EXPECT_NE(recorder.disconnects.first().code, 0);
    EXPECT_EQ(session->streamState(), LivePublisherStreamState::Disconnected);

    // The broadcasting screen answers a disconnect by starting again.
    ASSERT_TRUE(startAndWait());
    PublisherStreamProbe after;
    ASSERT_TRUE(after.open(playUrl()));
    after.readFor(1.0, false, 10);
    EXPECT_FALSE(after.videoPts.empty()) << after.summary().toStdString();
    EXPECT_FALSE(after.pictures.empty());
}

TEST_F(PublisherRtmpTest, StartsAgainAfterStop)
{
    makeSession(description(host, title));
    ASSERT_TRUE(startAndWait());
    // The state is checked right after stop returns, then the Disconnected report is waited for,
    // since the recorder may see it later.
    session->stop();
    EXPECT_EQ(session->streamState(), LivePublisherStreamState::Disconnected);
    EXPECT_FALSE(session->isRunning());
    ASSERT_TRUE(waitUntil([&] { return recorder.states.contains(LivePublisherStreamState::Disconnected); }, 5));
    EXPECT_TRUE(recorder.disconnects.isEmpty()) << "a stop is no lost connection";

    ASSERT_TRUE(startAndWait());
    PublisherStreamProbe probe;
    ASSERT_TRUE(probe.open(playUrl()));
    probe.readFor(1.0, false, 10);
    EXPECT_FALSE(probe.videoPts.empty()) << probe.summary().toStdString();
    EXPECT_TRUE(probe.hasAac);

    // Restart re-establishes the connection in one call.
    int restarted = -1;
    // restart is checked only through its completion reporting success.
    session->restart([&](bool ok) { restarted = ok; });
    ASSERT_TRUE(waitUntil([&] { return restarted >= 0; }, 20));
    EXPECT_EQ(restarted, 1);
}

TEST_F(PublisherRtmpTest, ConnectToASilentServerTimesOutAndDestroyReturnsPromptly)
{
    // Takes the TCP connection but never answers the RTMP handshake.
    QTcpServer silent;
    // With accepting paused, the TCP connect still completes into the listen backlog, so the
    // client connects but no RTMP reply ever comes.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    silent.pauseAccepting();
    const QString silentHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());

    makeSession(description(silentHost, title));
    session->setConnectTimeout(1.5);
    QElapsedTimer t;
    t.start();
    int result = -1;
    session->start([&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result >= 0; }, 10));
    // The completion must report failure in under 5 seconds, which the 1.5 timeout allows.
    EXPECT_EQ(result, 0);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(session->streamState(), LivePublisherStreamState::Error);
    EXPECT_TRUE(recorder.disconnects.isEmpty()) << "a failed connect is reported by the completion and the state";

    // Destroy while a (long) connect is under way. From here the server takes
    // connections (and still answers none), so the connect is seen arriving;
    // the first attempt's connection, waiting in its queue, comes first.
    int arrived = 0;
    // Each accepted socket is parented to the server, so it stays open and is freed with it;
    // arrived counts accepted sockets.
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection()) {
            s->setParent(&silent);
            ++arrived;
        }
    });
    silent.resumeAccepting();
    ASSERT_TRUE(waitUntil([&] { return arrived >= 1; }, 5));
    // The first attempt's queued connection is accepted first, so earlier counts it and a larger
    // count proves the new connect reached the server.
    const int earlier = arrived;
    session->setConnectTimeout(30);
    session->start();
    ASSERT_TRUE(waitUntil([&] { return session->streamState() == LivePublisherStreamState::Connecting; }, 2));
    ASSERT_TRUE(waitUntil([&] { return arrived > earlier; }, 5));
    t.restart();
    // destroy must return within 1500 ms even though the connect timeout is now 30.
    session->destroy();
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_TRUE(session->isDestroyed());
    EXPECT_FALSE(session->isRunning());
    int after = -1;
    // start on a destroyed session must still call its completion, with false.
    session->start([&](bool ok) { after = ok; });
    ASSERT_TRUE(waitUntil([&] { return after >= 0; }, 2));
    EXPECT_EQ(after, 0) << "a destroyed session is not used again";
}

} // namespace
