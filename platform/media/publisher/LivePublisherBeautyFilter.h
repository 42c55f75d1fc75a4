#pragma once

#include <QImage>
#include <array>
#include <vector>

namespace kit {

// The beauty filter of the publisher: smooths skin-like flat areas while
// keeping edges (beautify), lifts dark and middle tones (whiten) and warms
// the picture (redden). Each strength runs from 0 (no change) to 1.
// Works in place on Format_RGB32 pictures; not thread-safe (scratch buffers).
class LivePublisherBeautyFilter {
public:
    void apply(QImage& image, double beautify, double whiten, double redden);

private:
    void smooth(QImage& image, double strength);
    void updateTables(double whiten, double redden);

    std::vector<quint8> blurred_;
    std::array<quint8, 256> lutR_ {}, lutG_ {}, lutB_ {};
    double tableWhiten_ = -1, tableRedden_ = -1;
};

} // namespace kit
