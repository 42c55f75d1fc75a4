#pragma once

#include <QSize>

namespace kit {

// H.264 profile and level of the published video.
enum class LivePublisherH264ProfileLevel {
    Baseline30,
    Baseline31,
    Baseline41,
    Main31,
    Main41,
    High41,
};

// What the encoder is asked to produce: size, frame rate, key-frame spacing,
// bit rate, profile and level. The size may be any size the caller has at
// hand (the screen's size in points); encodedSize() answers what the H.264
// encoder will actually produce.
class LivePublisherVideoStreamingConfiguration {
public:
    LivePublisherVideoStreamingConfiguration() = default;
    LivePublisherVideoStreamingConfiguration(QSize videoSize, int expectedSourceVideoFrameRate,
                                             int videoMaxKeyframeInterval, int averageVideoBitRate,
                                             LivePublisherH264ProfileLevel videoProfileLevel);

    static LivePublisherVideoStreamingConfiguration defaultConfiguration();

    QSize videoSize() const { return videoSize_; }
    int expectedSourceVideoFrameRate() const { return expectedSourceVideoFrameRate_; }
    int videoMaxKeyframeInterval() const { return videoMaxKeyframeInterval_; }
    int averageVideoBitRate() const { return averageVideoBitRate_; }
    LivePublisherH264ProfileLevel videoProfileLevel() const { return videoProfileLevel_; }

    // The libavcodec names of the profile ("baseline", "main", "high") and the
    // level number (31 for 3.1).
    QString profileName() const;
    int levelNumber() const;

    // Frame rate, key-frame interval and bit rate kept within what the
    // level allows (a frame rate of at least 1, a key-frame interval of at least 1).
    int encodedFrameRate() const;
    int encodedKeyframeInterval() const;
    int encodedBitRate() const;
    // Even width and height (4:2:0 needs both), scaled down with the aspect
    // kept when the level's frame size or macroblock rate would be exceeded.
    QSize encodedSize() const;

    bool operator==(const LivePublisherVideoStreamingConfiguration&) const = default;

private:
    QSize videoSize_ {368, 640};
    int expectedSourceVideoFrameRate_ = 24;
    int videoMaxKeyframeInterval_ = 72;
    int averageVideoBitRate_ = 768000;
    LivePublisherH264ProfileLevel videoProfileLevel_ = LivePublisherH264ProfileLevel::Baseline31;
};

} // namespace kit
