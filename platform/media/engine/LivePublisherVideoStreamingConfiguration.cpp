/*
 * Turns requested video settings into what the H.264 encoder accepts at the chosen level. The enum
 * gives the profile and level, and the frame rate, key-frame interval and bit rate are clamped.
 * The size shrinks with its aspect kept until it fits three limits: the level's macroblocks per
 * frame, its macroblocks per second and its longest side.
 */
#include "platform/media/engine/LivePublisherVideoStreamingConfiguration.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace kit {

namespace {

struct LevelLimits {
    int maxFrameMacroblocks;  // MaxFS
    int maxMacroblocksPerSec; // MaxMBPS
    int maxBitRate;           // MaxBR, bits per second (Baseline/Main)
};

// Levels 30 and 31 have limits of their own. Every other number, including 41, gets the largest
// set.
LevelLimits limitsFor(int level)
{
    switch (level) {
    case 30: return {1620, 40500, 10000000};
    case 31: return {3600, 108000, 14000000};
    default: return {8192, 245760, 50000000}; // 4.1
    }
}

// Rounds down to an even number, never below 2: evenDown(7.9) gives 6.
int evenDown(double v) { return std::max(2, int(std::floor(v / 2.0)) * 2); }

} // namespace

LivePublisherVideoStreamingConfiguration::LivePublisherVideoStreamingConfiguration(
    QSize videoSize, int expectedSourceVideoFrameRate, int videoMaxKeyframeInterval,
    int averageVideoBitRate, LivePublisherH264ProfileLevel videoProfileLevel)
    : videoSize_(videoSize)
    , expectedSourceVideoFrameRate_(expectedSourceVideoFrameRate)
    , videoMaxKeyframeInterval_(videoMaxKeyframeInterval)
    , averageVideoBitRate_(averageVideoBitRate)
    , videoProfileLevel_(videoProfileLevel)
{
}

LivePublisherVideoStreamingConfiguration LivePublisherVideoStreamingConfiguration::defaultConfiguration()
{
    return {};
}

QString LivePublisherVideoStreamingConfiguration::profileName() const
{
    switch (videoProfileLevel_) {
    case LivePublisherH264ProfileLevel::Main31:
    case LivePublisherH264ProfileLevel::Main41: return QStringLiteral("main");
    case LivePublisherH264ProfileLevel::High41: return QStringLiteral("high");
    default: return QStringLiteral("baseline");
    }
}

int LivePublisherVideoStreamingConfiguration::levelNumber() const
{
    switch (videoProfileLevel_) {
    case LivePublisherH264ProfileLevel::Baseline30: return 30;
    case LivePublisherH264ProfileLevel::Baseline31:
    case LivePublisherH264ProfileLevel::Main31: return 31;
    default: return 41;
    }
}

int LivePublisherVideoStreamingConfiguration::encodedFrameRate() const
{
    return std::clamp(expectedSourceVideoFrameRate_, 1, 60);
}

int LivePublisherVideoStreamingConfiguration::encodedKeyframeInterval() const
{
    return std::max(1, videoMaxKeyframeInterval_);
}

int LivePublisherVideoStreamingConfiguration::encodedBitRate() const
{
    // The requested rate is kept between 64000 bits per second and the level's MaxBR. Level 31
    // caps it at 14000000.
    return std::clamp(averageVideoBitRate_, 64000, limitsFor(levelNumber()).maxBitRate);
}

QSize LivePublisherVideoStreamingConfiguration::encodedSize() const
{
    double w = videoSize_.width() > 0 ? videoSize_.width() : 368;
    double h = videoSize_.height() > 0 ? videoSize_.height() : 640;
    const LevelLimits lim = limitsFor(levelNumber());
    const int fps = encodedFrameRate();
    // At 24 frames per second, level 31 allows min(3600, 108000 / 24 = 4500) = 3600 macroblocks
    // per frame.
    const double maxMbs = std::min<double>(lim.maxFrameMacroblocks, double(lim.maxMacroblocksPerSec) / fps);
    // The level also bounds each side: at most sqrt(8 * MaxFS) macroblocks.
    const double maxSide = std::floor(std::sqrt(8.0 * lim.maxFrameMacroblocks)) * 16;
    // Each pass scales by at most 0.99, so rounding up to whole macroblocks cannot stall the loop.
    // After 64 passes the last size is returned as it stands.
    for (int guard = 0; guard < 64; ++guard) {
        const int ew = evenDown(w), eh = evenDown(h);
        const double mbs = std::ceil(ew / 16.0) * std::ceil(eh / 16.0);
        if (mbs <= maxMbs && ew <= maxSide && eh <= maxSide)
            return {ew, eh};
        // 1920x1080 at level 31 and 30 fps has 120 × 68 = 8160 macroblocks against a limit of
        // 3600. Both sides scale by sqrt(3600 / 8160) ≈ 0.664 to 1274x716, which is 80 × 45 = 3600
        // macroblocks and fits.
        const double scale = std::min({std::sqrt(maxMbs / mbs), maxSide / ew, maxSide / eh, 0.99});
        w *= scale;
        h *= scale;
    }
    return {evenDown(w), evenDown(h)};
}

} // namespace kit
