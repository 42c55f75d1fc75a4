/*
 * Applies the publisher's beauty effects to a picture in place: an edge-keeping box blur first,
 * then per-channel lookup tables that whiten and warm. apply clamps each strength to 0..1,
 * converts other formats to Format_RGB32 and skips a stage whose strength is zero. The tables are
 * rebuilt only when whiten or redden differ from the last build, and the blur's packed RGB scratch
 * buffer is reused from picture to picture, so one filter object serves one thread at a time.
 */
#include "platform/media/publisher/LivePublisherBeautyFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kit {

void LivePublisherBeautyFilter::apply(QImage& image, double beautify, double whiten, double redden)
{
    if (image.isNull())
        return;
    beautify = std::clamp(beautify, 0.0, 1.0);
    whiten = std::clamp(whiten, 0.0, 1.0);
    redden = std::clamp(redden, 0.0, 1.0);
    // Every later step reads and writes whole 32-bit pixels; pixels rewritten through qRgb come
    // out opaque.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (beautify > 0)
        smooth(image, beautify);
    if (whiten <= 0 && redden <= 0)
        return;
    updateTables(whiten, redden);
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = px[x];
            px[x] = qRgb(lutR_[qRed(c)], lutG_[qGreen(c)], lutB_[qBlue(c)]);
        }
    }
}

void LivePublisherBeautyFilter::updateTables(double whiten, double redden)
{
    // The stored strengths start at -1, so the first call always builds the tables.
    if (whiten == tableWhiten_ && redden == tableRedden_)
        return;
    tableWhiten_ = whiten;
    tableRedden_ = redden;
    // Whitening: a logarithmic curve that lifts the darker tones most.
    const double beta = 1.0 + 6.0 * whiten;
    for (int v = 0; v < 256; ++v) {
        double lifted = v;
        if (whiten > 0)
            lifted = 255.0 * std::log(v / 255.0 * (beta - 1.0) + 1.0) / std::log(beta);
        // Red gains up to a quarter of its headroom, weighted by a sine between about 0.71 and 1
        // that peaks mid-range; green and blue lose up to 6 percent, so the cast warms.
        const double r = lifted + redden * 0.25 * (255.0 - lifted) * std::sin(M_PI * lifted / 255.0 * 0.5 + M_PI / 4);
        const double gb = lifted * (1.0 - redden * 0.06);
        lutR_[v] = quint8(std::clamp(std::lround(r), 0L, 255L));
        lutG_[v] = quint8(std::clamp(std::lround(gb), 0L, 255L));
        lutB_[v] = quint8(std::clamp(std::lround(gb), 0L, 255L));
    }
}

void LivePublisherBeautyFilter::smooth(QImage& image, double strength)
{
    const int w = image.width(), h = image.height();
    // E.g. strength 0.5 gives r = 1 + lround(1.5) = 3, a box 7 pixels wide.
    const int r = 1 + int(std::lround(strength * 3)); // box radius 2..4
    const size_t n = size_t(w) * size_t(h) * 3;
    blurred_.resize(n);

    // Horizontal box pass into blurred_ (three channels, packed).
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        quint8* out = &blurred_[size_t(y) * w * 3];
        int sr = 0, sg = 0, sb = 0;
        // Edge pixels repeat past the border, so the window always holds 2r+1 samples and the sum
        // always divides by d.
        auto at = [&](int x) { return px[std::clamp(x, 0, w - 1)]; };
        for (int x = -r; x <= r; ++x) {
            const QRgb c = at(x);
            sr += qRed(c), sg += qGreen(c), sb += qBlue(c);
        }
        const int d = 2 * r + 1;
        for (int x = 0; x < w; ++x) {
            out[x * 3] = quint8(sr / d);
            out[x * 3 + 1] = quint8(sg / d);
            out[x * 3 + 2] = quint8(sb / d);
            // Sliding window: after each output the pixel entering on the right is added and the
            // one leaving on the left taken off, so a row costs the same whatever r is.
            const QRgb add = at(x + r + 1), sub = at(x - r);
            sr += qRed(add) - qRed(sub);
            sg += qGreen(add) - qGreen(sub);
            sb += qBlue(add) - qBlue(sub);
        }
    }
    // Vertical box pass, column sums kept per x, blended into the picture:
    // strong where the neighbourhood is flat, none across edges.
    std::vector<int> col(size_t(w) * 3, 0);
    auto row = [&](int y) { return &blurred_[size_t(std::clamp(y, 0, h - 1)) * w * 3]; };
    for (int y = -r; y <= r; ++y) {
        const quint8* p = row(y);
        for (int i = 0; i < w * 3; ++i)
            col[i] += p[i];
    }
    const int d = 2 * r + 1;
    // Strength 1 gives weight 256, a full move to the blur where blurred and original agree; k
    // falls linearly to 0 as their mean difference reaches 48. E.g. weight 128 and difference 24
    // give k = 64, a quarter of the way to the blur.
    const int weight = int(strength * 256);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = px[x];
            const int br = col[x * 3] / d, bg = col[x * 3 + 1] / d, bb = col[x * 3 + 2] / d;
            const int diff = (std::abs(br - qRed(c)) + std::abs(bg - qGreen(c)) + std::abs(bb - qBlue(c))) / 3;
            const int edge = std::max(0, 48 - diff); // 0..48
            const int k = weight * edge / 48;        // 0..256
            px[x] = qRgb(qRed(c) + (br - qRed(c)) * k / 256, qGreen(c) + (bg - qGreen(c)) * k / 256,
                         qBlue(c) + (bb - qBlue(c)) * k / 256);
        }
        // The column sums slide down one row the same way, with rows past the top or bottom
        // repeating the edge row.
        const quint8* add = row(y + r + 1);
        const quint8* sub = row(y - r);
        for (int i = 0; i < w * 3; ++i)
            col[i] += add[i] - sub[i];
    }
}

} // namespace kit
