#include "platform/core/system/Random.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <memory>

namespace kit {

namespace {
QMutex& sourceMutex()
{
    static QMutex m;
    return m;
}
std::shared_ptr<std::function<quint32()>>& source()
{
    static std::shared_ptr<std::function<quint32()>> s;
    return s;
}
} // namespace

quint32 Random::next32()
{
    std::shared_ptr<std::function<quint32()>> s;
    {
        QMutexLocker lock(&sourceMutex());
        s = source();
    }
    if (s && *s)
        return (*s)();
    return QRandomGenerator::global()->generate();
}

quint32 Random::uniform(quint32 upperBound)
{
    if (upperBound < 2)
        return 0;
    // Values at or above the largest multiple of upperBound that fits in 32
    // bits would favour the low results: draw again. A source stuck in that
    // top range (only an injected one can be) gets its remainder after a while.
    const quint64 range = quint64(1) << 32;
    const quint64 limit = range - range % upperBound;
    quint32 r = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
        r = next32();
        if (r < limit)
            break;
    }
    return r % upperBound;
}

double Random::unit() { return double(next32()) / 4294967296.0; }

void Random::setSource(std::function<quint32()> fn)
{
    QMutexLocker lock(&sourceMutex());
    source() = std::make_shared<std::function<quint32()>>(std::move(fn));
}

void Random::resetSource()
{
    QMutexLocker lock(&sourceMutex());
    source().reset();
}

} // namespace kit
