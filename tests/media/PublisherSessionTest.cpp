// The publisher's parts that need no server: configuration, stream address,
// beauty filter, preview, camera switch, permission and audio session.
#include "platform/media/engine/AudioSession.h"
#include "platform/media/engine/CameraPermission.h"
#include "platform/media/engine/CaptureTestPatternSource.h"
#include "platform/media/publisher/LivePublisherBeautyFilter.h"
#include "platform/media/publisher/LivePublisherPreviewView.h"
#include "platform/media/publisher/LivePublisherSession.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <cmath>

using namespace kit;
using testing_support::waitUntil;

namespace {

struct Means {
    double r = 0, g = 0, b = 0, luma = 0, deviation = 0;
};

// Sums each pixel's channels and its BT.601 luma (weights 0.299, 0.587, 0.114), then divides by
// the pixel count, so all results are on the 0–255 scale.
Means measure(const QImage& img)
{
    Means m;
    const double n = double(img.width()) * img.height();
    double sq = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const double l = 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
            m.r += qRed(c), m.g += qGreen(c), m.b += qBlue(c), m.luma += l, sq += l * l;
        }
    m.r /= n, m.g /= n, m.b /= n, m.luma /= n;
    // Variance is E[l²] minus the squared mean: lumas 100 and 120 give 12200 − 12100 = 100, so the
    // deviation is 10. The max with 0 stops rounding from producing a small negative value and a
    // NaN root.
    m.deviation = std::sqrt(std::max(0.0, sq / n - m.luma * m.luma));
    return m;
}

// Builds a stream description in the shape fromJsonDictionary reads, with the host nested under
// hosts.publish.rtmp; tests pass an empty string to leave out one field.
QJsonObject dictionary(const QString& host, const QString& hub, const QString& title, const QString& key)
{
    return {{"title", title}, {"hub", hub}, {"publishKey", key}, {"publishSecurity", "static"},
            {"hosts", QJsonObject {{"publish", QJsonObject {{"rtmp", host}}}}}};
}

TEST(PublisherConfiguration, EncodedSizeIsEvenAndWithinTheLevel)
{
    // A level of Baseline31 yields levelNumber 31, which the bounds below use to pick between the
    // level 3.0 and 3.1 limits.
    struct Case {
        QSize asked;
        LivePublisherH264ProfileLevel level;
        QSize expected; // empty: only the level's bounds are checked
    } cases[] = {
        {{375, 667}, LivePublisherH264ProfileLevel::Baseline31, {374, 666}},
        {{414, 736}, LivePublisherH264ProfileLevel::Baseline31, {414, 736}},
        {{0, 0}, LivePublisherH264ProfileLevel::Baseline31, {368, 640}},
        {{1920, 1080}, LivePublisherH264ProfileLevel::Baseline31, {}},
        {{1080, 1920}, LivePublisherH264ProfileLevel::Baseline30, {}},
        {{4000, 100}, LivePublisherH264ProfileLevel::Baseline31, {}},
    };
    for (const auto& c : cases) {
        // The 30 fps, keyframe interval 72 and 800000 bit/s given here are the values checked
        // through the accessors further down.
        LivePublisherVideoStreamingConfiguration conf(c.asked, 30, 72, 800000, c.level);
        const QSize s = conf.encodedSize();
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.asked.width()).arg(c.asked.height()).toStdString());
        EXPECT_EQ(s.width() % 2, 0);
        EXPECT_EQ(s.height() % 2, 0);
        // Macroblocks are 16x16 and partial ones count whole: 374x666 gives 24 × 42 = 1008, within
        // 3.1's 3600 per frame, and 30240 per second, within 108000.
        const int mbs = ((s.width() + 15) / 16) * ((s.height() + 15) / 16);
        // The H.264 limits per frame and per second: level 3.0 allows 1620 and 40500, level 3.1
        // allows 3600 and 108000.
        const int maxFs = conf.levelNumber() == 30 ? 1620 : 3600;
        EXPECT_LE(mbs, maxFs);
        EXPECT_LE(mbs * 30, conf.levelNumber() == 30 ? 40500 : 108000);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(s, c.expected);
        } else {
            // Sizes that must shrink to fit the level only have to keep the asked aspect ratio
            // within 5%.
            const double asked = double(c.asked.width()) / c.asked.height();
            EXPECT_NEAR(double(s.width()) / s.height() / asked, 1.0, 0.05);
        }
    }
    LivePublisherVideoStreamingConfiguration screen(QSize(375, 667), 30, 72, 800000,
                                                    LivePublisherH264ProfileLevel::Baseline31);
    EXPECT_EQ(screen.profileName(), "baseline");
    EXPECT_EQ(screen.levelNumber(), 31);
    EXPECT_EQ(screen.encodedBitRate(), 800000);
    EXPECT_EQ(screen.encodedKeyframeInterval(), 72);
    LivePublisherVideoStreamingConfiguration greedy(QSize(375, 667), 30, 72, 40000000,
                                                    LivePublisherH264ProfileLevel::Baseline31);
    EXPECT_EQ(greedy.encodedBitRate(), 14000000) << "level 3.1 allows at most 14 Mbit/s";
}

TEST(PublisherStream, PublishAddressFromTheDescription)
{
    // The key is percent-encoded in the query: "/" becomes %2F and the space %20, while host, hub
    // and title pass through as given.
    auto s = LivePublisherStream::fromJsonDictionary(dictionary("pili-publish.example.com", "hb", "t1", "k/e y"));
    ASSERT_TRUE(s.isValid());
    EXPECT_EQ(s.publishUrl(), "rtmp://pili-publish.example.com/hb/t1?key=k%2Fe%20y");
    EXPECT_EQ(s.redactedPublishUrl(), "rtmp://pili-publish.example.com/hb/t1?key=***");
    EXPECT_FALSE(s.redactedPublishUrl().contains("k%2F"));
    // Numeric title and key values are written as their decimal text, and a host may carry its own
    // port.
    auto numbers = LivePublisherStream::fromJsonDictionary(
        {{"title", 42}, {"hub", "hb"}, {"publishKey", 7}, {"hosts", QJsonObject {{"publish", QJsonObject {{"rtmp", "h:1935"}}}}}});
    EXPECT_EQ(numbers.publishUrl(), "rtmp://h:1935/hb/42?key=7");
    // Accepted hosts include IPv4 and bracketed IPv6 addresses with ports, plain names, and a name
    // with a one-digit port.
    for (const char* host : {"127.0.0.1:19350", "live.example.com", "[::1]:1935", "h-1.example.com:1"})
        EXPECT_TRUE(LivePublisherStream::fromJsonDictionary(dictionary(host, "hb", "t", "k")).isValid()) << host;
    // Non-ASCII titles are accepted; the rejected cases below are surrogates and control bytes,
    // not text beyond ASCII.
    EXPECT_TRUE(LivePublisherStream::fromJsonDictionary(dictionary("h", "hb", "直播间", "k")).isValid());

    // Each rejected description must give both an invalid stream and an empty address, so no
    // caller can publish to a partly built URL.
    struct Bad {
        const char* why;
        QJsonObject dict;
    } bad[] = {
        {"empty", {}},
        {"no hosts", QJsonObject {{"title", "t"}, {"hub", "hb"}}},
        {"no hub", dictionary("h", "", "t", "k")},
        {"no title", dictionary("h", "hb", "", "k")},
        {"no publish key", dictionary("h", "hb", "t", "")},
        {"title with a path", dictionary("h", "hb", "a/../../x", "k")},
        {"title with a query", dictionary("h", "hb", "t?x=1", "k")},
        {"host with user", dictionary("u@h", "hb", "t", "k")},
        {"host as a number", QJsonObject {{"title", "t"}, {"hub", "hb"}, {"hosts", QJsonObject {{"publish", QJsonObject {{"rtmp", QJsonArray {}}}}}}}},
        // FFmpeg reads the port with strtol: this would publish to port 19.
        {"port with a letter", dictionary("127.0.0.1:19G50", "hb", "t", "k")},
        {"port out of range", dictionary("127.0.0.1:70000", "hb", "t", "k")},
        {"empty port", dictionary("127.0.0.1:", "hb", "t", "k")},
        {"host with a path", dictionary("h/x", "hb", "t", "k")},
        // A lone surrogate becomes "?" in the bytes FFmpeg opens.
        {"title with a lone surrogate", dictionary("h", "hb", QString("t") + QChar(0xd800) + "x", "k")},
        {"hub with a lone surrogate", dictionary("h", QString(QChar(0xdc00)), "t", "k")},
        {"title with a control byte", dictionary("h", "hb", "t\x01", "k")},
    };
    for (const auto& b : bad) {
        auto stream = LivePublisherStream::fromJsonDictionary(b.dict);
        EXPECT_FALSE(stream.isValid()) << b.why;
        EXPECT_TRUE(stream.publishUrl().isEmpty()) << b.why;
    }
}

TEST(PublisherBeautyFilter, StrengthsSmoothLiftAndWarm)
{
    QImage base(160, 120, QImage::Format_RGB32);
    // A fixed seed makes the grain, and with it every threshold below, repeatable from run to run.
    QRandomGenerator rng(7);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) {
            // n lies in −15..14 and is added to all three channels, so the grain shows in luma
            // while the colour stays a flat warm tone with red 40 above green.
            const int n = int(rng.bounded(30)) - 15; // skin-like flat area with grain
            base.setPixel(x, y, qRgb(150 + n, 110 + n, 90 + n));
        }
    const Means plain = measure(base);
    LivePublisherBeautyFilter filter;

    // Zero strengths must leave every pixel unchanged, not merely close.
    QImage none = base;
    filter.apply(none, 0, 0, 0);
    EXPECT_EQ(none, base);

    QImage smooth = base;
    filter.apply(smooth, 0.5, 0, 0);
    // Smoothing must cut luma deviation by at least 20% at half strength and again at full
    // strength, while moving the mean luma by no more than 2.
    EXPECT_LT(measure(smooth).deviation, plain.deviation * 0.8);
    QImage smoother = base;
    filter.apply(smoother, 1.0, 0, 0);
    EXPECT_LT(measure(smoother).deviation, measure(smooth).deviation * 0.8);
    EXPECT_NEAR(measure(smooth).luma, plain.luma, 2.0);

    QImage white = base;
    filter.apply(white, 0, 0.5, 0);
    // Whitening at half strength must raise mean luma by more than 15.
    EXPECT_GT(measure(white).luma, plain.luma + 15);

    QImage red = base;
    filter.apply(red, 0, 0, 0.5);
    // Reddening is measured as growth of the red-minus-green gap by more than 5, which holds
    // however the filter changes brightness.
    EXPECT_GT(measure(red).r - measure(red).g, plain.r - plain.g + 5);

    QImage strong = base, weak = base;
    filter.apply(strong, 1, 1, 1);
    filter.apply(weak, 0.2, 0.2, 0.2);
    // All three at full strength must end brighter than all three at 0.2.
    EXPECT_GT(measure(strong).luma, measure(weak).luma);

    // Edges survive smoothing: a sharp black/white border stays sharp.
    QImage edge(40, 10, QImage::Format_RGB32);
    // Columns 0–19 are black and 20–39 white, so pixels 19 and 20 straddle the border and must
    // keep their exact values.
    edge.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            edge.setPixel(x, y, qRgb(0, 0, 0));
    filter.apply(edge, 1, 0, 0);
    EXPECT_EQ(qRed(edge.pixel(19, 5)), 0);
    EXPECT_EQ(qRed(edge.pixel(20, 5)), 255);
}

// The empty description yields an invalid stream, as the "empty" case above checks, so these
// sessions have no publish address and never reach a server.
LivePublisherSession* newSession()
{
    return new LivePublisherSession(LivePublisherVideoCaptureConfiguration::defaultConfiguration(),
                                    LivePublisherAudioCaptureConfiguration::defaultConfiguration(),
                                    LivePublisherVideoStreamingConfiguration(QSize(375, 667), 30, 72, 800000,
                                                                             LivePublisherH264ProfileLevel::Baseline31),
                                    LivePublisherAudioStreamingConfiguration::defaultConfiguration(),
                                    LivePublisherStream::fromJsonDictionary({}), 1);
}

// The preview is asked for once the camera's pictures are coming (as when the
// media engine was already loaded): it starts with the last picture, shown as
// the ones after it are.
TEST(PublisherSession, PreviewFillsItsParentAndShowsTheFilteredCamera)
{
    std::unique_ptr<LivePublisherSession> session(newSession());
    // The filtered-frame check further down assumes the camera is already delivering before the
    // preview is requested.
    ASSERT_TRUE(waitUntil([&] { return !session->lastOutputFrame().isNull(); }, 5));
    QWidget screen;
    screen.resize(375, 667);
    screen.show();
    auto* preview = session->previewView();
    ASSERT_NE(preview, nullptr);
    preview->setParent(&screen);
    // The preview must take its parent's whole rectangle when attached and follow each later
    // resize.
    EXPECT_EQ(preview->geometry(), screen.rect());
    screen.resize(320, 480);
    EXPECT_EQ(preview->geometry(), QRect(0, 0, 320, 480));

    ASSERT_TRUE(waitUntil([&] { return !preview->currentFrame().isNull(); }, 5));
    const Means plain = measure(preview->currentFrame());
    EXPECT_TRUE(preview->isMirrored()) << "the front camera's preview is mirrored";

    // All three strengths are set to 0.5 after the filter is switched on, and the preview and
    // stream must both grow brighter by more than 10.
    session->setBeautyFilterOn(true);
    session->setWhiten(0.5);
    session->setBeautify(0.5);
    session->setRedden(0.5);
    ASSERT_TRUE(waitUntil([&] { return measure(preview->currentFrame()).luma > plain.luma + 10; }, 5));
    EXPECT_TRUE(waitUntil([&] { return measure(session->lastOutputFrame()).luma > plain.luma + 10; }, 2))
        << "the stream gets the same filtered pictures as the preview";

    // Off again: the strengths stay.
    session->setBeautyFilterOn(false);
    EXPECT_DOUBLE_EQ(session->whiten(), 0.5);
    // With the filter off, luma returns within 5 of the unfiltered value, though the stored
    // strengths stay.
    ASSERT_TRUE(waitUntil([&] { return std::abs(measure(preview->currentFrame()).luma - plain.luma) < 5; }, 5));

    session->setWhiten(7); // clamped
    EXPECT_DOUBLE_EQ(session->whiten(), 1.0);
}

// The test pattern differs by camera position: after the switch the output must become bluer by
// more than 50 and less red by more than 50 than the front picture.
TEST(PublisherSession, CameraSwitchChangesThePattern)
{
    std::unique_ptr<LivePublisherSession> session(newSession());
    EXPECT_EQ(session->captureDevicePosition(), CaptureDevicePosition::Front);
    ASSERT_TRUE(waitUntil([&] { return !session->lastOutputFrame().isNull(); }, 5));
    const Means front = measure(session->lastOutputFrame());
    session->toggleCamera();
    EXPECT_EQ(session->captureDevicePosition(), CaptureDevicePosition::Back);
    EXPECT_EQ(session->currentVideoCaptureConfiguration().position, CaptureDevicePosition::Back);
    ASSERT_TRUE(waitUntil([&] { return measure(session->lastOutputFrame()).b > front.b + 50; }, 5));
    EXPECT_LT(measure(session->lastOutputFrame()).r, front.r - 50);
}

// Reloading replaces both video configurations together, and the camera position comes from the
// capture configuration.
TEST(PublisherSession, ReloadTakesTheNewConfigurations)
{
    std::unique_ptr<LivePublisherSession> session(newSession());
    EXPECT_EQ(session->currentVideoStreamingConfiguration().videoSize(), QSize(375, 667));
    LivePublisherVideoStreamingConfiguration lower(QSize(240, 426), 15, 30, 300000,
                                                   LivePublisherH264ProfileLevel::Baseline30);
    auto capture = session->currentVideoCaptureConfiguration();
    capture.captureSize = QSize(240, 320);
    capture.position = CaptureDevicePosition::Back;
    session->reloadVideoConfigurations(lower, capture);
    EXPECT_EQ(session->currentVideoStreamingConfiguration(), lower);
    EXPECT_EQ(session->currentVideoCaptureConfiguration(), capture);
    EXPECT_EQ(session->captureDevicePosition(), CaptureDevicePosition::Back);
    // Without the filter, frames are delivered at the capture size as they are.
    ASSERT_TRUE(waitUntil([&] { return session->lastOutputFrame().size() == QSize(240, 320); }, 5))
        << "the camera now captures at the new size";
    session->setBeautyFilterOn(true);
    const QSize out = lower.encodedSize();
    // With the filter on, frames keep the capture height and are cut to the output's aspect: if
    // the encoded size is 240x426, a 320-pixel height gives a width near 180.
    ASSERT_TRUE(waitUntil([&] { return session->lastOutputFrame().height() == 320 && session->lastOutputFrame().width() < 240; }, 5));
    EXPECT_NEAR(double(session->lastOutputFrame().width()) / 320, double(out.width()) / out.height(), 0.02)
        << "with the filter on, only the part in the output's aspect is filtered and sent";
}

// Starting without a publish address must fail through the callback and leave the session usable.
TEST(PublisherSession, DescriptionWithoutAddressFailsToStartWithoutHarm)
{
    std::unique_ptr<LivePublisherSession> session(newSession());
    QList<LivePublisherStreamState> states;
    QObject::connect(session.get(), &LivePublisherSession::streamStateChanged, [&](LivePublisherStreamState s) { states << s; });
    int result = -1;
    // The callback stores its result as 0 or 1, so −1 means it has not been called yet.
    session->start([&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result >= 0; }, 2));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(session->streamState(), LivePublisherStreamState::Error);
    // Error must be emitted exactly once, with no intermediate state before it.
    EXPECT_EQ(states, QList<LivePublisherStreamState> {LivePublisherStreamState::Error});
    // Each of these calls must be accepted on a session that failed to start; after destroy,
    // toggleCamera must not change the position.
    session->stop();
    session->restart();
    session->destroy();
    session->toggleCamera();
    EXPECT_EQ(session->captureDevicePosition(), CaptureDevicePosition::Front) << "a destroyed session stays as it was";
}

// Both threads call into the same session 200 times with no locking of their own; the test passes
// if it neither deadlocks nor crashes and the session stops after destroy.
TEST(PublisherSession, OperationsFromTwoThreadsAtOnce)
{
    std::unique_ptr<LivePublisherSession> session(newSession());
    std::atomic<int> done {0};
    std::thread other([&] {
        for (int i = 0; i < 200; ++i) {
            session->toggleCamera();
            session->stop();
            (void)session->currentVideoStreamingConfiguration();
        }
        ++done;
    });
    for (int i = 0; i < 200; ++i) {
        // Alternates the filter on and off while the strength rises from 0 towards 1, racing the
        // other thread's camera toggles and stops.
        session->setBeautyFilterOn(i % 2);
        session->setBeautify(i / 200.0);
        session->start();
    }
    other.join();
    EXPECT_EQ(done, 1);
    session->destroy();
    EXPECT_FALSE(session->isRunning());
}

TEST(CameraPermissionTest, RequestAnswersOnceAndRemembers)
{
    // The permission state is process-wide, so each part starts from reset to be independent of
    // earlier tests.
    CameraPermission::reset();
    EXPECT_EQ(CameraPermission::status(), CameraPermission::Status::NotDetermined);

    // While requests are held they stay pending until answerPendingRequests, standing in for a
    // user who has not answered.
    CameraPermission::setHoldsRequests(true);
    int answers = 0, granted = -1;
    CameraPermission::request([&](bool g) { ++answers, granted = g; });
    // Draining the main queue first shows the callback was not merely late: it has not been called
    // at all.
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_EQ(answers, 0) << "the user has not answered yet";
    CameraPermission::answerPendingRequests(true);
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }, 2));
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(CameraPermission::status(), CameraPermission::Status::Authorized);

    CameraPermission::reset();
    // With a preset answer the request is answered without holding, and the status becomes Denied.
    CameraPermission::setRequestAnswer(false);
    CameraPermission::request([&](bool g) { ++answers, granted = g; });
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }, 2));
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(CameraPermission::status(), CameraPermission::Status::Denied);
    // A second drain of the main queue proves the callback was not called twice.
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(CameraPermission::requestCount(), 1);

    // With a Restricted status the request still calls back, with false.
    CameraPermission::setStatus(CameraPermission::Status::Restricted);
    CameraPermission::request([&](bool g) { ++answers, granted = g; });
    ASSERT_TRUE(waitUntil([&] { return answers == 3; }, 2));
    EXPECT_EQ(granted, 0);
    // Leaves the status as reset for tests that run after this one.
    CameraPermission::reset();
}

TEST(AudioSessionTest, InterruptionsReachObserversAndActivationIsCounted)
{
    // Both calls must return the same object, so observers connected anywhere see the same
    // interruptions.
    auto* session = AudioSession::sharedInstance();
    ASSERT_EQ(session, AudioSession::sharedInstance());
    QList<QVariantMap> spy;
    auto c = QObject::connect(session, &AudioSession::interruption, [&](const QVariantMap& m) { spy << m; });
    session->postInterruption(AudioSession::InterruptionType::Began);
    session->postInterruption(AudioSession::InterruptionType::Ended);
    session->postInterruption(QVariantMap {});
    // Checked with no wait, so posting must reach connected observers synchronously.
    ASSERT_EQ(spy.count(), 3);
    // Began is sent as 1 and Ended as 0 under InterruptionTypeKey, and a posted map without the
    // key reaches observers without it.
    EXPECT_EQ(spy.at(0).value(AudioSession::InterruptionTypeKey).toInt(), 1);
    EXPECT_EQ(spy.at(1).value(AudioSession::InterruptionTypeKey).toInt(), 0);
    EXPECT_FALSE(spy.at(2).contains(AudioSession::InterruptionTypeKey));
    // Disconnected so later posts to the shared instance cannot reach a lambda whose captures have
    // gone out of scope.
    QObject::disconnect(c);
    // The count is taken first because other tests may already have activated the shared instance.
    const int before = session->activationCount();
    // Pre-filled so the check below shows that a successful activation clears the error text.
    QString error = "x";
    EXPECT_TRUE(session->setActive(true, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(session->activationCount(), before + 1);
}

} // namespace
