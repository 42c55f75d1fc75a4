#pragma once

#include <QtGlobal>
#include <functional>

namespace kit {

// The application's source of random numbers. Tests inject a source of their
// own so that random colours, codes and positions come out as they expect.
class Random {
public:
    // A uniformly distributed 32-bit value.
    static quint32 next32();
    // A value in [0, upperBound), without modulo bias; 0 when upperBound < 2.
    static quint32 uniform(quint32 upperBound);
    // A value in [0, 1).
    static double unit();

    // Replaces the source (for tests); every value then comes from it.
    static void setSource(std::function<quint32()> source);
    // Back to the system's cryptographically seeded generator.
    static void resetSource();
};

} // namespace kit
