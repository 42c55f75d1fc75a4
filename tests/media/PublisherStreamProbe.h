#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// Reads a published stream back the way a viewer would (RTMP through
// libavformat, H.264 decoded), for checking what a publisher sent.
class PublisherStreamProbe {
public:
    struct Picture {
        double meanY = 0, meanU = 0, meanV = 0;
    };

    PublisherStreamProbe();
    ~PublisherStreamProbe();

    // Opens the play address; false when nothing plays there within timeout.
    bool open(const QString& url, double timeoutSeconds = 10);
    // Reads (and decodes) for about `seconds` of real time, and on until at
    // least minPictures pictures were decoded in this call (at most 10 s
    // longer: the server skips pictures to a reader that falls behind on a
    // busy machine and resumes at the next key frame). discard drops what
    // was read (pictures already in flight when the publisher changed).
    void readFor(double seconds, bool discard = false, int minPictures = 0);
    // Reads on (keeping what it reads) until `keyFrames` key frames have
    // been read in all; false when they have not within `seconds`.
    bool readUntilKeyFrames(int keyFrames, double seconds);
    // Reads on, dropping what it reads, until a decoded picture satisfies
    // seen (a change of the publisher has reached the stream); false when
    // none did within `seconds`.
    bool readUntil(const std::function<bool(const Picture&)>& seen, double seconds);

    // The video frame rate the stream's metadata gives (0 when it gives none).
    double metadataFrameRate = 0;
    int videoProfile = -1;
    int videoLevel = -1;
    int width = 0;
    int height = 0;
    bool hasAac = false;
    bool hasH264 = false;
    std::vector<double> videoPts; // seconds
    std::vector<bool> videoKey;
    std::vector<Picture> pictures;
    int packets = 0;      // of any kind
    QStringList kinds;    // stream kinds seen: "type/codec"
    int readError = 0;    // what ended the last read early (0: time was up)
    QString summary() const;

    // Whether every gap between the pictures' time stamps is a whole number
    // of frames at `rate` (the pictures sit on that rate's grid; pictures
    // skipped leave gaps of several frames).
    bool onFrameGrid(double rate) const;
    // The largest number of frames from one key frame to the next (0 when
    // fewer than two key frames were seen).
    int largestKeyFrameGap(int* keyFrames = nullptr) const;
    Picture averagePicture() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
