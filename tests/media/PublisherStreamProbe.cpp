/*
 * Reads a published stream back through FFmpeg and reduces it to facts the tests can check. open
 * connects under a deadline and takes the frame rate from the stream's metadata, or failing that
 * from the video stream. readFor pulls packets, notes each kind seen, records video time stamps
 * and key flags, decodes H.264 and keeps the mean Y, U and V of each picture. readUntil and
 * readUntilKeyFrames loop on readFor, and the const methods report on what it stored. open must
 * come first: the Impl holds the FFmpeg objects and the deadline that its interrupt callback
 * checks, and readFor returns at once without a context.
 */
#include "tests/media/PublisherStreamProbe.h"

#include <algorithm>
#include <chrono>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
// Steady-clock seconds, so deadlines stay correct if the wall clock changes during a read.
double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Keeps the FFmpeg state out of the header; the packet and frame are allocated once and reused for
// every read.
struct PublisherStreamProbe::Impl {
    AVFormatContext* ic = nullptr;
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double deadline = 0;
    std::function<bool(const Picture&)> until; // readUntil's condition
    bool matched = false;

    // FFmpeg polls this during blocking I/O, and a nonzero result makes the pending call fail,
    // which ends readFor's loop with a read error; a deadline of 0 never interrupts.
    static int interrupt(void* opaque)
    {
        auto* self = static_cast<Impl*>(opaque);
        return self->deadline > 0 && nowSeconds() > self->deadline;
    }
    // The decoder is freed before the input it was opened from; each of these FFmpeg free calls
    // accepts a null pointer and nulls what it frees.
    ~Impl()
    {
        avcodec_free_context(&dec);
        avformat_close_input(&ic);
        av_packet_free(&pkt);
        av_frame_free(&frame);
    }
};

PublisherStreamProbe::PublisherStreamProbe()
    : d(std::make_unique<Impl>())
{
}

PublisherStreamProbe::~PublisherStreamProbe() = default;

bool PublisherStreamProbe::open(const QString& url, double timeoutSeconds)
{
    d->ic = avformat_alloc_context();
    // The callback has to be installed before avformat_open_input so the connection itself can be
    // interrupted when timeoutSeconds runs out.
    d->ic->interrupt_callback = {&Impl::interrupt, d.get()};
    d->deadline = nowSeconds() + timeoutSeconds;
    AVDictionary* opts = nullptr;
    // FFmpeg gives both options in microseconds: a 5 s limit on each network read or write, and 1
    // s spent analysing the stream before open returns.
    av_dict_set(&opts, "rw_timeout", "5000000", 0);
    av_dict_set(&opts, "analyzeduration", "1000000", 0);
    int r = avformat_open_input(&d->ic, url.toUtf8().constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0)
        return false; // avformat_open_input frees the context on failure
    r = avformat_find_stream_info(d->ic, nullptr);
    if (r < 0)
        return false;
    // The publisher's onMetaData as the server passes it on: "framerate",
    // or "fps" where the server writes the metadata anew (nginx-rtmp).
    for (const char* key : {"framerate", "fps"}) {
        // The first key that has a value wins, because later keys are tried only while
        // metadataFrameRate is still 0 or less.
        if (const AVDictionaryEntry* e = av_dict_get(d->ic->metadata, key, nullptr, 0); e && metadataFrameRate <= 0)
            metadataFrameRate = QString::fromUtf8(e->value).toDouble();
    }
    // Falls back to the demuxer's average rate, for example 30/1 giving 30.0; a denominator of 0
    // means the rate is unknown and is skipped.
    for (unsigned i = 0; i < d->ic->nb_streams && metadataFrameRate <= 0; ++i) {
        const AVStream* st = d->ic->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && st->avg_frame_rate.den > 0)
            metadataFrameRate = av_q2d(st->avg_frame_rate);
    }
    return true;
}

void PublisherStreamProbe::readFor(double seconds, bool discard, int minPictures)
{
    if (!d->ic)
        return;
    const double end = nowSeconds() + seconds;
    // With minPictures the read may run 10 s past end to gather them: seconds 2 and minPictures 60
    // stop at 2 s once 60 new pictures are in, and at 12 s at the latest.
    const double hardEnd = end + (minPictures > 0 ? 10 : 0);
    const size_t target = pictures.size() + size_t(std::max(0, minPictures));
    // The interrupt deadline sits 3 s past the hard end, so a read that blocks near the end is cut
    // off instead of hanging the test.
    d->deadline = hardEnd + 3;
    readError = 0;
    for (;;) {
        const double now = nowSeconds();
        if (d->matched || now >= hardEnd || (now >= end && pictures.size() >= target))
            break;
        if (int r = av_read_frame(d->ic, d->pkt); r < 0) {
            readError = r;
            break;
        }
        ++packets;
        AVStream* st = d->ic->streams[d->pkt->stream_index];
        AVCodecParameters* par = st->codecpar;
        // Labels such as "video/h264" or "audio/aac"; each label is kept once, in the order it
        // first appears.
        const QString kind = QStringLiteral("%1/%2").arg(av_get_media_type_string(par->codec_type) ?: "?")
                                 .arg(avcodec_get_name(par->codec_id));
        if (!kinds.contains(kind))
            kinds << kind;
        if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->codec_id == AV_CODEC_ID_AAC)
            hasAac = true;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->codec_id == AV_CODEC_ID_H264) {
            hasH264 = true;
            // The decoder is opened lazily from the first H.264 packet's parameters and then
            // reused for later packets and later calls.
            if (!d->dec) {
                const AVCodec* c = avcodec_find_decoder(AV_CODEC_ID_H264);
                d->dec = avcodec_alloc_context3(c);
                avcodec_parameters_to_context(d->dec, par);
                avcodec_open2(d->dec, c, nullptr);
            }
            if (!discard) {
                // Time stamps in seconds; with FLV's 1/1000 time base a pts of 33 becomes 0.033.
                videoPts.push_back(d->pkt->pts * av_q2d(st->time_base));
                videoKey.push_back(d->pkt->flags & AV_PKT_FLAG_KEY);
            }
            if (avcodec_send_packet(d->dec, d->pkt) >= 0) {
                while (avcodec_receive_frame(d->dec, d->frame) >= 0) {
                    // What the decoder read from the stream's parameter sets.
                    videoProfile = d->dec->profile;
                    videoLevel = d->dec->level;
                    width = d->frame->width;
                    height = d->frame->height;
                    // The profile, level and size above are updated even for frames that are not
                    // measured; only YUV420P frames are averaged, and in discard mode only when a
                    // readUntil condition is waiting.
                    if ((discard && !d->until) || d->frame->format != AV_PIX_FMT_YUV420P)
                        continue;
                    Picture p;
                    const int w = d->frame->width, h = d->frame->height;
                    double sy = 0, su = 0, sv = 0;
                    // Rows are stepped by linesize, not by width, because decoded planes may be
                    // padded past the visible width.
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            sy += d->frame->data[0][y * d->frame->linesize[0] + x];
                    // The U and V planes of 4:2:0 video are half the size in each direction: a
                    // 368x640 frame has 184x320 chroma samples.
                    for (int y = 0; y < h / 2; ++y)
                        for (int x = 0; x < w / 2; ++x) {
                            su += d->frame->data[1][y * d->frame->linesize[1] + x];
                            sv += d->frame->data[2][y * d->frame->linesize[2] + x];
                        }
                    p.meanY = sy / (w * h);
                    p.meanU = su / ((w / 2) * (h / 2));
                    p.meanV = sv / ((w / 2) * (h / 2));
                    // readUntil's pictures are tested against its condition but never stored, so a
                    // wait does not change the picture counts or averages.
                    if (discard) {
                        d->matched = d->matched || d->until(p);
                        continue;
                    }
                    pictures.push_back(p);
                }
            }
        }
        av_packet_unref(d->pkt);
    }
}

bool PublisherStreamProbe::readUntilKeyFrames(int keyFrames, double seconds)
{
    const double end = nowSeconds() + seconds;
    // Counts key flags over every time stamp recorded so far, including those from earlier reads.
    auto keys = [&] { return std::count(videoKey.begin(), videoKey.end(), true); };
    // Reads in half-second slices so the key-frame count is checked often; a read error stops the
    // loop, since further reads would fail the same way.
    while (keys() < keyFrames && nowSeconds() < end && readError == 0)
        readFor(0.5);
    return keys() >= keyFrames;
}

bool PublisherStreamProbe::readUntil(const std::function<bool(const Picture&)>& seen, double seconds)
{
    // The condition and match flag are cleared afterwards so a later readFor neither tests
    // pictures nor stops early.
    d->until = seen;
    d->matched = false;
    readFor(seconds, true);
    d->until = nullptr;
    const bool found = d->matched;
    d->matched = false;
    return found;
}

bool PublisherStreamProbe::onFrameGrid(double rate) const
{
    // FLV time stamps are whole milliseconds: a frame of 1/30 s is 33 or 34.
    for (size_t i = 1; i < videoPts.size(); ++i) {
        // The gap measured in frames at the given rate: at 30 fps, gaps of 0.033 and 0.034 s give
        // 0.99 and 1.02 and pass, while 0.050 s gives 1.5 and fails; a gap under half a frame
        // catches repeated or backward stamps.
        const double frames = (videoPts[i] - videoPts[i - 1]) * rate;
        if (frames < 0.5 || std::abs(frames - std::round(frames)) > 0.05)
            return false;
    }
    // Fewer than two time stamps give no gap to check, so they never count as on the grid.
    return videoPts.size() >= 2;
}

QString PublisherStreamProbe::summary() const
{
    char err[AV_ERROR_MAX_STRING_SIZE] = {};
    if (readError)
        av_strerror(readError, err, sizeof err);
    // The two-argument arg fills the lowest markers left, %4 and %5, so the error text or "time"
    // comes before the list of kinds.
    return QStringLiteral("%1 packets (%5), %2 video, %3 pictures, read ended by: %4")
        .arg(packets).arg(videoPts.size()).arg(pictures.size()).arg(readError ? QString::fromUtf8(err) : QStringLiteral("time"), kinds.join(", "));
}

// The gap is counted in video packets, not seconds: key flags at 0, 72 and 144 give 72; with fewer
// than two key frames the result is 0.
int PublisherStreamProbe::largestKeyFrameGap(int* keyFrames) const
{
    int last = -1, gap = 0, keys = 0;
    for (size_t i = 0; i < videoKey.size(); ++i) {
        if (!videoKey[i])
            continue;
        ++keys;
        if (last >= 0)
            gap = std::max(gap, int(i) - last);
        last = int(i);
    }
    if (keyFrames)
        *keyFrames = keys;
    return keys >= 2 ? gap : 0;
}

// The unweighted mean of the per-picture means; with no pictures every field stays as Picture's
// default.
PublisherStreamProbe::Picture PublisherStreamProbe::averagePicture() const
{
    Picture a;
    for (const auto& p : pictures) {
        a.meanY += p.meanY;
        a.meanU += p.meanU;
        a.meanV += p.meanV;
    }
    if (!pictures.empty()) {
        a.meanY /= pictures.size();
        a.meanU /= pictures.size();
        a.meanV /= pictures.size();
    }
    return a;
}
