// The live player against the local RTMP server (scripts/rtmp, started by
// scripts/test), plus its pacing and view without a server.
#include "platform/media/player/LivePlayer.h"
#include "platform/core/time/MainQueue.h"
#include "platform/media/engine/LivePlayerAudioOutput.h"
#include "platform/media/engine/MediaEngine.h"
#include "platform/mediaengine/LivePlayerPacer.h"
#include "platform/media/player/LivePlayerView.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <algorithm>
#include <atomic>
#include <future>
#include <random>
#include <set>
#include <vector>

using namespace kit;
using testing_support::waitUntil;

namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

QString repoRoot() { return QStringLiteral(VELTORA_SOURCE_DIR); }

// Runs scripts/rtmp with the test server's state folder.
bool rtmpScript(const QStringList& args)
{
    QProcess p;
    p.setProgram(repoRoot() + "/scripts/rtmp");
    p.setArguments(args);
    p.start();
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

QString uniqueName(const char* stem)
{
    static int n = 0;
    return QStringLiteral("%1-%2-%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(++n);
}

} // namespace

// Records what a player reports, and on which thread.
class Recorder : public QObject, public LivePlayerListener {
public:
    std::vector<LivePlayerStatus> statuses;
    std::vector<LivePlayerError> errors;
    bool offMainThread = false;
    QElapsedTimer clock;
    double errorAt = -1;

    Recorder() { clock.start(); }
    void livePlayerStatusChanged(LivePlayer*, LivePlayerStatus s) override
    {
        offMainThread |= QThread::currentThread() != qApp->thread();
        statuses.push_back(s);
    }
    void livePlayerStoppedWithError(LivePlayer*, const LivePlayerError& e) override
    {
        offMainThread |= QThread::currentThread() != qApp->thread();
        errors.push_back(e);
        errorAt = clock.nsecsElapsed() / 1e9;
    }
    bool saw(LivePlayerStatus s) const { return std::find(statuses.begin(), statuses.end(), s) != statuses.end(); }
    // Whether `order` appears in the reports as a subsequence.
    bool sawInOrder(std::vector<LivePlayerStatus> order) const
    {
        size_t i = 0;
        for (auto s : statuses)
            if (i < order.size() && s == order[i])
                ++i;
        return i == order.size();
    }
};

class PlayerLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        url = env("VELTORA_TEST_RTMP_URL");
        host = env("VELTORA_TEST_RTMP_HOST");
        if (url.isEmpty() || host.isEmpty())
            GTEST_SKIP() << "no local RTMP server (run through scripts/test)";
    }
    void TearDown() override
    {
        for (const auto& name : published)
            rtmpScript({"unpublish", name});
    }
    QString publish(const char* stem)
    {
        const QString name = uniqueName(stem);
        EXPECT_TRUE(rtmpScript({"publish", name}));
        published.push_back(name);
        return QStringLiteral("rtmp://%1/live/%2").arg(host, name);
    }
    static LivePlayerOptions options(double timeout)
    {
        LivePlayerOptions o;
        o.packetTimeout = timeout;
        o.playInBackground = true;
        return o;
    }

    QString url, host;
    QStringList published;
};

// A stream that may take a moment to appear on the server (a publisher just
// started): play, and play again after each error until pictures come.
static bool playUntilFrames(LivePlayer& player, double seconds)
{
    const quint64 before = player.framesShown();
    return waitUntil(
        [&] {
            if (player.framesShown() > before)
                return true;
            if (!player.isPlaying())
                player.play();
            return false;
        },
        seconds);
}

TEST_F(PlayerLive, PublishedStreamShowsPicturesAfterCachingAndReportsOnMainThread)
{
    QWidget screen;
    screen.resize(375, 667);
    Recorder rec;
    LivePlayer player(QUrl(url), options(10));
    player.setListener(&rec);
    LivePlayerView* view = player.view();
    view->setGeometry(screen.rect());
    view->setParent(&screen);
    player.play();
    EXPECT_EQ(player.status(), LivePlayerStatus::Preparing);
    ASSERT_TRUE(waitUntil([&] { return view->framesShown() >= 10; }, 20)) << toString(player.status());
    ASSERT_TRUE(waitUntil([&] { return rec.saw(LivePlayerStatus::Playing); }, 2));
    EXPECT_TRUE(rec.sawInOrder({LivePlayerStatus::Preparing, LivePlayerStatus::Caching, LivePlayerStatus::Playing}));
    EXPECT_FALSE(rec.offMainThread);
    EXPECT_TRUE(rec.errors.empty());

    // The 4:3 picture comes made at the size the view shows it at
    // (fitted: 375 wide, 4:3), ready to be copied as it stands.
    const QImage frame = view->frame();
    EXPECT_EQ(frame.size(), QSize(375, 281));
    EXPECT_EQ(view->pictureRect().size().toSize(), QSize(375, 281));
    // The test pattern is colourful: not a blank or grey picture.
    std::set<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 16)
        for (int x = 0; x < frame.width(); x += 16)
            colours.insert(frame.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    EXPECT_GT(player.firstFrameSeconds(), 0);

    // Without an audio output the picture plays on silently.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        EXPECT_FALSE(player.hasAudioOutput());
    }

    player.stop();
    EXPECT_EQ(player.status(), LivePlayerStatus::Stopped);
    ASSERT_TRUE(waitUntil([&] { return rec.statuses.back() == LivePlayerStatus::Stopped; }, 2));
    EXPECT_TRUE(LivePlayer::waitForWorkers(5));
}

TEST_F(PlayerLive, PublisherStoppingEndsInErrorWithinTimeoutAndPlayAgainRecovers)
{
    const QString streamUrl = publish("player-stop");
    Recorder rec;
    LivePlayer player(QUrl(streamUrl), options(4));
    player.setListener(&rec);
    ASSERT_TRUE(playUntilFrames(player, 30));
    rec.errors.clear();

    QElapsedTimer sinceStop;
    sinceStop.start();
    ASSERT_TRUE(rtmpScript({"unpublish", published.back()}));
    ASSERT_TRUE(waitUntil([&] { return !rec.errors.empty(); }, 4 + 6));
    EXPECT_LT(sinceStop.elapsed(), (4 + 3) * 1000);
    EXPECT_EQ(player.status(), LivePlayerStatus::Error);
    const auto code = rec.errors.front().code;
    EXPECT_TRUE(code == LivePlayerError::Code::EndOfStream || code == LivePlayerError::Code::Timeout)
        << toString(code);
    EXPECT_FALSE(rec.offMainThread);

    // The publisher comes back; playing again after the error shows pictures.
    ASSERT_TRUE(rtmpScript({"publish", published.back()}));
    ASSERT_TRUE(playUntilFrames(player, 30));
    EXPECT_EQ(player.lastError().code, LivePlayerError::Code::None);
}

TEST_F(PlayerLive, StreamNobodyPublishesEndsInTimeoutError)
{
    Recorder rec;
    LivePlayer player(QUrl(QStringLiteral("rtmp://%1/live/%2").arg(host, uniqueName("nobody"))), options(2));
    player.setListener(&rec);
    player.play();
    ASSERT_TRUE(waitUntil([&] { return !rec.errors.empty(); }, 2 + 8));
    EXPECT_LT(rec.errorAt, 2 + 4.0);
    EXPECT_EQ(rec.errors.front().code, LivePlayerError::Code::Timeout);
    EXPECT_EQ(player.framesShown(), 0u);
    EXPECT_EQ(rec.statuses.back(), LivePlayerStatus::Error);
}

TEST_F(PlayerLive, PauseHoldsThePictureAndPlayResumes)
{
    Recorder rec;
    LivePlayer player(QUrl(url), options(10));
    player.setListener(&rec);
    ASSERT_TRUE(playUntilFrames(player, 20));
    ASSERT_TRUE(waitUntil([&] { return player.status() == LivePlayerStatus::Playing; }, 5));

    player.pause();
    EXPECT_EQ(player.status(), LivePlayerStatus::Paused);
    // Pausing ends the play's workers; once they have ended and what they
    // reported before has run, no frame can come any more.
    const quint64 paused = player.framesShown();
    EXPECT_TRUE(LivePlayer::waitForWorkers(3));
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_EQ(player.framesShown(), paused);
    EXPECT_FALSE(player.currentFrame().isNull());

    player.play();
    ASSERT_TRUE(waitUntil([&] { return player.framesShown() > paused + 5; }, 15));
    ASSERT_TRUE(waitUntil([&] { return rec.statuses.back() == LivePlayerStatus::Playing; }, 2));
    EXPECT_TRUE(rec.sawInOrder({LivePlayerStatus::Playing, LivePlayerStatus::Paused, LivePlayerStatus::Playing}));
    EXPECT_TRUE(rec.errors.empty());
}

// The stream's sound (AAC, a 440 Hz tone) comes out of the engine decoded and
// resampled into the audio output's buffer: tone, not silence.
TEST_F(PlayerLive, StreamSoundReachesTheAudioBufferAsTone)
{
    auto buffer = std::make_shared<LivePlayerAudioOutput::Buffer>(48000, 2, LivePlayerAudioOutput::SampleFormat::Int16, 1.0);
    std::atomic<bool> failed{false};
    LivePlayerSession::Callbacks callbacks;
    callbacks.failed = [&](const LivePlayerError&) { failed = true; };
    auto session = LivePlayerSession::create(url, options(10), std::make_shared<LivePlayerSession::FrameSlot>(),
                                             buffer, std::move(callbacks));
    ASSERT_NE(session, nullptr);
    session->start();
    const size_t quarterSecond = 48000 / 4 * size_t(buffer->bytesPerFrame());
    const bool filled = waitUntil([&] { return failed || buffer->buffered() >= quarterSecond; }, 20);
    std::vector<qint16> samples(quarterSecond / sizeof(qint16));
    buffer->read(reinterpret_cast<char*>(samples.data()), quarterSecond);
    session->cancel();
    EXPECT_TRUE(LivePlayer::waitForWorkers(5));
    ASSERT_TRUE(filled && !failed) << "no sound within 20 s";
    int peak = 0, crossings = 0;
    for (size_t i = 2; i < samples.size(); i += 2) { // left channel
        peak = std::max(peak, std::abs(int(samples[i])));
        crossings += (samples[i - 2] < 0) != (samples[i] < 0);
    }
    EXPECT_GT(peak, 1000);
    // 440 Hz over a quarter second: about 220 sign changes.
    EXPECT_NEAR(crossings, 220, 30);
}

TEST_F(PlayerLive, HlsStreamPlays)
{
    const QString hls = env("VELTORA_TEST_HLS_URL");
    if (hls.isEmpty())
        GTEST_SKIP() << "no HLS address";
    LivePlayer player(QUrl(hls), options(10));
    ASSERT_TRUE(playUntilFrames(player, 40));
    EXPECT_EQ(player.currentFrame().size(), QSize(320, 240));
}

// ffmpeg serving a live picture from `source` (an ffmpeg test source) as an
// HTTP FLV stream; answers the stream's address.
static QString serveFlv(QProcess& server, const QString& source)
{
    quint16 port;
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return {};
        port = probe.serverPort();
    }
    const QString address = QStringLiteral("http://127.0.0.1:%1/live.flv").arg(port);
    server.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-re",
                            "-f", "lavfi", "-i", source,
                            "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
                            "-pix_fmt", "yuv420p", "-g", "25", "-f", "flv", "-listen", "1", address});
    return server.waitForStarted(5000) ? address : QString();
}

// FLV over HTTP: ffmpeg serves a live test pattern as an HTTP FLV stream.
TEST_F(PlayerLive, FlvOverHttpPlays)
{
    QProcess server;
    const QString address = serveFlv(server, "testsrc2=size=320x240:rate=25");
    ASSERT_FALSE(address.isEmpty());
    LivePlayer player(QUrl(address), options(10));
    EXPECT_TRUE(playUntilFrames(player, 30));
    EXPECT_EQ(player.currentFrame().size(), QSize(320, 240));
    player.stop();
    server.kill();
    server.waitForFinished(5000);
}

// A width that is not a multiple of 8 (a host's 374 x 666): every pixel of
// the picture is the stream's, up to the last column, never what the memory
// held before (an earlier room's picture showed there as a strip).
TEST_F(PlayerLive, EveryColumnOfAnOddWidthIsThePicture)
{
    QProcess server;
    const QString address = serveFlv(server, "color=c=red:size=374x666:rate=25");
    ASSERT_FALSE(address.isEmpty());
    LivePlayer player(QUrl(address), options(10));
    ASSERT_TRUE(playUntilFrames(player, 30));
    const QImage picture = player.currentFrame();
    ASSERT_EQ(picture.size(), QSize(374, 666));
    const QColor inside = picture.pixelColor(187, 333);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 60);
    for (const int x : {367, 368, 370, 373})
        for (const int y : {0, 333, 665}) {
            const QColor c = picture.pixelColor(x, y);
            EXPECT_LE(std::abs(c.red() - inside.red()) + std::abs(c.green() - inside.green())
                          + std::abs(c.blue() - inside.blue()),
                      24)
                << x << "," << y << ": " << c.name().toStdString();
        }
    player.stop();
    server.kill();
    server.waitForFinished(5000);
}

// A view that fills gets the part of the picture it shows, at its own size:
// a 320 x 240 picture with a blue strip down its left side, filling a tall
// view, loses its sides (the strip with them); fitted, it keeps them.
TEST_F(PlayerLive, PicturesComeCutAndScaledToTheirView)
{
    QProcess server;
    const QString address =
        serveFlv(server, "color=c=red:size=320x240:rate=25,drawbox=x=0:y=0:w=40:h=240:color=blue:t=fill");
    ASSERT_FALSE(address.isEmpty());
    struct Case {
        LivePlayerView::ContentMode mode;
        QSize picture;
        bool strip;
    };
    LivePlayer player(QUrl(address), options(10));
    LivePlayerView* view = player.view();
    view->resize(200, 300);
    for (const Case& c : {Case{LivePlayerView::ContentMode::AspectFill, QSize(200, 300), false},
                          Case{LivePlayerView::ContentMode::AspectFit, QSize(200, 150), true}}) {
        view->setContentMode(c.mode);
        const quint64 before = player.framesShown();
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!player.isPlaying())
                    player.play();
                return player.framesShown() > before + 2;
            },
            20));
        const QImage picture = player.currentFrame();
        ASSERT_EQ(picture.size(), c.picture);
        EXPECT_EQ(view->pictureRect().size().toSize(), c.picture);
        const QColor left = picture.pixelColor(2, picture.height() / 2);
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_GT(middle.red(), 200);
        EXPECT_EQ(left.blue() > 200, c.strip) << left.name().toStdString();
    }
    player.stop();
    server.kill();
    server.waitForFinished(5000);
}

// Relays connections to the RTMP server until frozen; then it keeps the
// connections open and passes nothing on, like a server that stopped
// answering.
class FreezingRelay : public QObject {
public:
    explicit FreezingRelay(const QString& target)
    {
        const auto parts = target.split(':');
        host_ = parts.value(0);
        port_ = quint16(parts.value(1).toUInt());
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* in = server_.nextPendingConnection()) {
                auto* out = new QTcpSocket(in);
                connect(in, &QTcpSocket::readyRead, out, [this, in, out] {
                    const QByteArray data = in->readAll();
                    if (!frozen)
                        out->write(data);
                });
                connect(out, &QTcpSocket::readyRead, in, [this, in, out] {
                    const QByteArray data = out->readAll();
                    if (!frozen)
                        in->write(data);
                });
                out->connectToHost(host_, port_);
                out->waitForConnected(3000);
                in->setParent(this);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return server_.serverPort(); }
    bool frozen = false;

private:
    QTcpServer server_;
    QString host_;
    quint16 port_ = 0;
};

TEST_F(PlayerLive, ServerThatStopsAnsweringShowsCachingThenTimesOut)
{
    FreezingRelay relay(host);
    const QString path = QUrl(url).path();
    Recorder rec;
    LivePlayer player(QUrl(QStringLiteral("rtmp://127.0.0.1:%1%2").arg(relay.port()).arg(path)), options(3));
    player.setListener(&rec);
    ASSERT_TRUE(playUntilFrames(player, 20));
    ASSERT_TRUE(waitUntil([&] { return rec.statuses.back() == LivePlayerStatus::Playing; }, 5));

    rec.clock.restart();
    relay.frozen = true;
    ASSERT_TRUE(waitUntil([&] { return !rec.errors.empty(); }, 3 + 6));
    EXPECT_LT(rec.errorAt, 3 + 3.0);
    EXPECT_EQ(rec.errors.front().code, LivePlayerError::Code::Timeout);
    // The picture stalled first: the spinner's caching status came back.
    EXPECT_TRUE(rec.sawInOrder({LivePlayerStatus::Playing, LivePlayerStatus::Caching, LivePlayerStatus::Error}));
}

TEST_F(PlayerLive, RapidPlayPauseStopLeavesNoWorkersAndPlaysAfterwards)
{
    Recorder rec;
    LivePlayer player(QUrl(url), options(10));
    player.setListener(&rec);
    for (int i = 0; i < 20; ++i) {
        player.play();
        if (i % 3 == 0)
            testing_support::mainQueueFence(); // let the reports queued so far run in between
        if (i % 2)
            player.pause();
        else
            player.stop();
    }
    ASSERT_TRUE(playUntilFrames(player, 20));
    ASSERT_TRUE(waitUntil([&] { return rec.statuses.back() == LivePlayerStatus::Playing; }, 5));
    EXPECT_TRUE(rec.errors.empty());
    player.stop();
    EXPECT_TRUE(LivePlayer::waitForWorkers(5));
}

// A server that accepts the connection and then says nothing: the play ends
// with a timeout, and a stop while it is connecting returns at once.
// Every kind of address a room may carry reaches its server: the engine's
// FFmpeg has the protocol for each, the TLS ones included.
TEST(PlayerProtocols, EverySchemeARoomMayCarryReachesItsServer)
{
    for (const char* scheme : {"rtmp", "rtmps", "http", "https"}) {
        QTcpServer server;
        std::vector<std::unique_ptr<QTcpSocket>> held;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (auto* s = server.nextPendingConnection())
                held.emplace_back(s);
        });
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        LivePlayerOptions o;
        o.packetTimeout = 3;
        Recorder rec;
        LivePlayer player(QUrl(QStringLiteral("%1://127.0.0.1:%2/live/x.flv").arg(QLatin1String(scheme)).arg(server.serverPort())), o);
        player.setListener(&rec);
        player.play();
        waitUntil([&] { return !held.empty() || !rec.errors.empty(); }, 10);
        EXPECT_FALSE(held.empty()) << scheme << ": "
                                   << (rec.errors.empty() ? "" : rec.errors.front().message.toStdString());
        player.stop();
        EXPECT_TRUE(LivePlayer::waitForWorkers(5)) << scheme;
    }
}

TEST(PlayerSilentServer, TimesOutAndStopsAtOnceWhileConnecting)
{
    QTcpServer server;
    std::vector<QTcpSocket*> held;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (auto* s = server.nextPendingConnection())
            held.push_back(s);
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("rtmp://127.0.0.1:%1/live/x").arg(server.serverPort()));

    LivePlayerOptions o;
    o.packetTimeout = 1.5;
    {
        Recorder rec;
        LivePlayer player(url, o);
        player.setListener(&rec);
        player.play();
        ASSERT_TRUE(waitUntil([&] { return !rec.errors.empty(); }, 1.5 + 8));
        EXPECT_EQ(rec.errors.front().code, LivePlayerError::Code::Timeout);
        EXPECT_LT(rec.errorAt, 1.5 + 4.0);
        EXPECT_FALSE(rec.saw(LivePlayerStatus::Playing));
    }
    {
        Recorder rec;
        LivePlayer player(url, o);
        player.setListener(&rec);
        player.play();
        ASSERT_TRUE(waitUntil([&] { return !held.empty(); }, 5));
        QElapsedTimer t;
        t.start();
        player.stop();
        // At once: well before the packet timeout that a stop waiting on the
        // silent connection would have to reach.
        EXPECT_LT(t.elapsed(), o.packetTimeout * 1000 / 2);
        EXPECT_EQ(player.status(), LivePlayerStatus::Stopped);
        // Nothing more comes from the ended play: its workers end, and what
        // they reported before has run.
        EXPECT_TRUE(LivePlayer::waitForWorkers(3));
        ASSERT_TRUE(testing_support::mainQueueFence());
        EXPECT_TRUE(rec.errors.empty());
        EXPECT_EQ(rec.statuses.back(), LivePlayerStatus::Stopped);
    }
    // The workers of both plays have ended.
    EXPECT_TRUE(LivePlayer::waitForWorkers(3));
}

TEST(PlayerOwnership, PlayerGoingAwayWhileConnectingDropsItsReports)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Recorder rec;
    {
        LivePlayer player(QUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/x").arg(server.serverPort())));
        player.setListener(&rec);
        player.play();
    }
    EXPECT_TRUE(LivePlayer::waitForWorkers(3));
    ASSERT_TRUE(testing_support::mainQueueFence()); // reports already queued have run
    EXPECT_TRUE(rec.errors.empty());
}

// The screen leaves (and lets the player go) from inside a report.
TEST(PlayerOwnership, ListenerMayDeleteThePlayerFromItsReport)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    LivePlayerOptions o;
    o.packetTimeout = 1.0;
    auto* player = new LivePlayer(QUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/x").arg(server.serverPort())), o);
    QPointer<LivePlayer> alive(player);
    int errors = 0;
    QObject::connect(player, &LivePlayer::stoppedWithError, [&] {
        ++errors;
        delete player;
    });
    player->play();
    ASSERT_TRUE(waitUntil([&] { return !alive; }, 8));
    EXPECT_TRUE(LivePlayer::waitForWorkers(3));
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_EQ(errors, 1);
}

// The first play never loads the media engine on the main thread: the play
// is Preparing while the engine's loader thread loads it, the main thread
// runs on meanwhile, and the play goes on once the engine is there; a play
// stopped while it waited stays stopped.
TEST(PlayerEngine, FirstPlayWaitsForTheEngineLoadedOffTheMainThread)
{
    if (MediaEngine::ready())
        GTEST_SKIP() << "an earlier test of this process loaded the media engine";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> loadedOnMain{true};
    MediaEngine::setLoadGate([&] {
        loadedOnMain = MainQueue::isMainThread();
        if (!loadedOnMain) // held back only where it cannot hold the interface
            released.wait();
    });
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            s->setParent(&server);
            ++connections;
        }
    });
    const QUrl url(QStringLiteral("rtmp://127.0.0.1:%1/live/x").arg(server.serverPort()));
    LivePlayerOptions o;
    o.playAudio = false;
    LivePlayer stopped(url, o);
    LivePlayer player(url, o);
    stopped.play();
    player.play();
    EXPECT_EQ(player.status(), LivePlayerStatus::Preparing);
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_FALSE(MediaEngine::ready());
    stopped.stop();
    EXPECT_EQ(stopped.status(), LivePlayerStatus::Stopped);

    release.set_value();
    EXPECT_TRUE(waitUntil([&] { return connections > 0; }, 10));
    MediaEngine::setLoadGate(nullptr);
    EXPECT_FALSE(loadedOnMain);
    EXPECT_NE(MediaEngine::loaded(), nullptr);
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_EQ(stopped.status(), LivePlayerStatus::Stopped);
    EXPECT_EQ(connections, 1);
    player.stop();
    EXPECT_TRUE(LivePlayer::waitForWorkers(3));
}

// The engine's libraries as the build listed them for the loader thread:
// Qt Multimedia among them after what it needs, and nothing of the kit (the
// engine shares no code with its loader). An engine built with its own
// FFmpeg inside needs none of the system's; one on the system's shared FFmpeg
// lists it, each library after the ones it needs.
TEST(PlayerEngine, LoaderOpensTheEngineLibrariesDeepestFirst)
{
    QStringList needs;
    for (const char* const* n = MediaEngine::libraryNeeds(); n && *n; ++n)
        needs << QString::fromLatin1(*n);
    auto position = [&](const char* prefix) {
        for (int i = 0; i < needs.size(); ++i)
            if (needs[i].startsWith(QLatin1String(prefix)))
                return i;
        return -1;
    };
    const int avutil = position("libavutil.so"), avcodec = position("libavcodec.so"),
              avformat = position("libavformat.so"), multimedia = position("libQt6Multimedia.so"),
              core = position("libQt6Core.so");
    ASSERT_GE(multimedia, 0) << needs.join(' ').toStdString();
    EXPECT_LT(core, multimedia);
    if (VELTORA_FFMPEG_BUNDLED) {
        EXPECT_EQ(needs.filter(QRegularExpression(QStringLiteral("^lib(av|sw|postproc)"))).size(), 0)
            << needs.join(' ').toStdString();
    } else {
        ASSERT_GE(avutil, 0) << needs.join(' ').toStdString();
        EXPECT_LT(avutil, avcodec);
        EXPECT_LT(avcodec, avformat);
    }
    EXPECT_EQ(needs.filter(QStringLiteral("kit_")).size(), 0);
    EXPECT_EQ(needs.filter(QStringLiteral("ld-linux")).size(), 0);
}

TEST(PlayerPacer, SteadyArrivalsPlayAtTheLiveEdgeWithoutDrops)
{
    LivePlayerPacer pacer(LivePlayerPacer::Mode::LiveEdge);
    double lastAt = 0;
    // 25 fps, network delay 50 ms with +-10 ms jitter.
    for (int i = 0; i < 500; ++i) {
        const double pts = i * 0.04;
        const double arrival = 100 + pts + 0.05 + ((i * 7) % 5 - 2) * 0.005;
        const auto d = pacer.schedule(pts, arrival, arrival);
        ASSERT_TRUE(d.show) << i;
        EXPECT_GE(d.at, lastAt);
        EXPECT_GE(d.at, arrival);
        if (i > 10) {
            // Freshest delivery (40 ms) plus a margin of the measured jitter
            // (20 ms) and 5 ms, whatever the picture's own delay.
            EXPECT_NEAR(d.at - (100 + pts), 0.04 + 0.02 + 0.005, 1e-9) << i;
        }
        lastAt = d.at;
    }
    EXPECT_EQ(pacer.dropped(), 0);
}

// A 2 s network stall, then the held pictures in one burst: the burst is
// skipped over, the picture is live again right after it, and within 2 s the
// margin is back to the steady link's own.
TEST(PlayerPacer, BurstAfterAStallIsSkippedAndLatencyReturnsWithinTwoSeconds)
{
    LivePlayerPacer pacer(LivePlayerPacer::Mode::LiveEdge);
    const double burstAt = 150 * 0.04 + 0.05;
    struct Shown {
        double pts, latency;
    };
    std::vector<Shown> after;
    int shownInBurst = 0;
    for (int i = 0; i < 400; ++i) {
        const double pts = i * 0.04;
        double arrival = pts + 0.05;
        if (i >= 100 && i < 150)
            arrival = burstAt + (i - 100) * 0.001;
        const auto d = pacer.schedule(pts, arrival, arrival);
        if (i >= 100 && i < 150 && d.show)
            ++shownInBurst;
        if (i >= 151 && d.show)
            after.push_back({pts, d.at - pts});
    }
    // Of 50: only the last few tenths of a second play, fast (the margin has
    // grown with the burst's lateness by then).
    EXPECT_LT(shownInBurst, 15);
    ASSERT_FALSE(after.empty());
    EXPECT_LE(after.front().latency, 0.05 + LivePlayerPacer::kMaxMargin + 1e-9);
    const double steady = 0.05 + LivePlayerPacer::kMinMargin;
    EXPECT_NEAR(after.back().latency, steady, 1e-9);
    const auto back = std::find_if(after.begin(), after.end(),
                                   [&](const Shown& s) { return s.latency < steady + 1e-9; });
    ASSERT_NE(back, after.end());
    EXPECT_LE(back->pts - 150 * 0.04, 2.0);
    for (auto it = back; it != after.end(); ++it)
        EXPECT_NEAR(it->latency, steady, 1e-9);
}

// The same stall on a link with some jitter of its own: the burst is left
// out of the jitter estimate, so a quarter-second after the stall ends the
// pictures play at the latency they had before it, with the margin the
// link's own jitter needs (not the burst's lateness).
TEST(PlayerPacer, AfterAStallBurstLatencyIsBackWithinAQuarterSecond)
{
    LivePlayerPacer pacer(LivePlayerPacer::Mode::LiveEdge);
    // 25 fps, 40 to 60 ms network delay; no picture from 4.0 s to 6.0 s of
    // stream time, then the held 50 within 25 ms.
    const auto linkDelay = [](int i) { return 0.05 + ((i * 7) % 5 - 2) * 0.005; };
    const double stallEnd = 150 * 0.04;
    double steadyBefore = -1, steadyMargin = -1;
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        const double pts = i * 0.04;
        double arrival = 100 + pts + linkDelay(i);
        if (i >= 100 && i < 150)
            arrival = 100 + stallEnd + (i - 100) * 0.0005;
        const auto d = pacer.schedule(pts, arrival, arrival);
        if (i == 99) {
            steadyBefore = d.at - (100 + pts);
            steadyMargin = pacer.margin();
        }
        if (i >= 150 && arrival >= 100 + stallEnd + 0.25) {
            ASSERT_TRUE(d.show) << i;
            EXPECT_NEAR(d.at - (100 + pts), steadyBefore, 1e-9) << i;
            EXPECT_NEAR(pacer.margin(), steadyMargin, 1e-9) << i;
            ++checked;
        }
    }
    // The jitter of 20 ms is still waited for.
    EXPECT_NEAR(steadyMargin, 0.02 + LivePlayerPacer::kMinMargin, 1e-9);
    EXPECT_GT(checked, 100);
}

// A jittery link: pictures arrive up to 120 ms late at random; with the
// margin following the jitter none is dropped and every one comes on time.
TEST(PlayerPacer, JitteryLinkKeepsEveryPictureOnTime)
{
    LivePlayerPacer pacer(LivePlayerPacer::Mode::LiveEdge);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> delay(0.0, 0.12);
    double lastAt = 0;
    for (int i = 0; i < 750; ++i) {
        const double pts = i * 0.04;
        const double arrival = pts + 0.05 + delay(rng);
        const auto d = pacer.schedule(pts, arrival, arrival);
        ASSERT_TRUE(d.show) << i;
        EXPECT_GE(d.at, lastAt);
        if (i > 50) {
            EXPECT_GT(pacer.margin(), 0.1) << i;
            EXPECT_LE(pacer.margin(), LivePlayerPacer::kMaxMargin);
            EXPECT_NEAR(d.at, pts + pacer.offset() + pacer.margin(), 0.01) << i;
        }
        lastAt = d.at;
    }
    EXPECT_EQ(pacer.dropped(), 0);
}

// HLS hands over one-second segments at once: every picture keeps its
// place, evenly spaced.
TEST(PlayerPacer, SegmentsArrivingWholeAreSmoothedOut)
{
    LivePlayerPacer pacer(LivePlayerPacer::Mode::Smooth);
    double lastAt = -1;
    for (int i = 0; i < 250; ++i) {
        const double pts = i * 0.04;
        const double arrival = (i / 25 + 1) * 1.0 + 0.3;  // segment complete + fetch time
        const auto d = pacer.schedule(pts, arrival, arrival);
        ASSERT_TRUE(d.show) << i;
        if (i >= 26) {
            EXPECT_NEAR(d.at - lastAt, 0.04, 1e-9) << i;
        }
        lastAt = d.at;
    }
    EXPECT_EQ(pacer.dropped(), 0);
}

TEST(PlayerPacer, FallingBehindDropsPicturesButNeverFreezes)
{
    for (auto mode : {LivePlayerPacer::Mode::LiveEdge, LivePlayerPacer::Mode::Smooth}) {
        LivePlayerPacer pacer(mode);
        int shown = 0;
        double lastShownAt = 0, longestGap = 0;
        // Pictures arrive in time, but our side handles them 2 s late and
        // then at double speed (a decoder catching up).
        for (int i = 0; i < 200; ++i) {
            const double pts = i * 0.04;
            const double arrival = pts + 0.05;
            const double now = i == 0 ? arrival : 2.0 + pts / 2;
            const auto d = pacer.schedule(pts, arrival, now);
            if (d.show) {
                ++shown;
                if (i > 0)
                    longestGap = std::max(longestGap, d.at - lastShownAt);
                lastShownAt = d.at;
            }
        }
        EXPECT_GT(pacer.dropped(), 50);
        EXPECT_GT(shown, 10);
        EXPECT_LT(longestGap, 2.1);  // only the initial hold-up, then steady pictures
    }
}

TEST(PlayerView, FitsThePictureAndFollowsItsParent)
{
    QWidget parent;
    parent.resize(375, 667);
    parent.show();
    LivePlayerView view(&parent);
    view.setGeometry(parent.rect());
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(Qt::red);
    view.setFrame(frame);
    EXPECT_EQ(view.pictureRect(), QRectF(0, (667 - 281.25) / 2, 375, 281.25));

    parent.resize(800, 400);
    EXPECT_EQ(view.size(), QSize(800, 400));
    EXPECT_EQ(view.pictureRect(), QRectF((800 - 533.0 - 1.0 / 3) / 2, 0, 533 + 1.0 / 3, 400));

    view.setContentMode(LivePlayerView::ContentMode::AspectFill);
    EXPECT_EQ(view.pictureRect().width(), 800);

    // The picture is painted over black, aspect kept.
    view.setContentMode(LivePlayerView::ContentMode::AspectFit);
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 200)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(400, 200)), QColor(Qt::red));
}

TEST(PlayerAudioBuffer, KeepsTheNewestSoundAndFillsGapsWithSilence)
{
    // 10 frames of stereo 16-bit capacity (1000 Hz x 0.01 s).
    LivePlayerAudioOutput::Buffer buffer(1000, 2, LivePlayerAudioOutput::SampleFormat::Int16, 0.01);
    std::vector<char> in(4 * 15);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = char(i / 4 + 1);  // frame number 1..15 in every byte
    buffer.write(in.data(), in.size());
    EXPECT_EQ(buffer.buffered(), 40u);
    std::vector<char> out(4 * 12, 'x');
    EXPECT_EQ(buffer.read(out.data(), out.size()), 40u);
    EXPECT_EQ(out[0], 6);    // frames 1..5 were dropped to stay live
    EXPECT_EQ(out[39], 15);
    EXPECT_EQ(out[40], 0);   // silence after the sound
}
