#include "standin/HttpRequest.h"

#include <QStringList>

namespace standin {

QStringList HttpRequest::segmentsAfter(const QString& prefix) const
{
    // Split the path as sent, then decode each segment: an escaped "/" inside
    // a segment (a token, say) stays in its segment.
    QStringList segments;
    for (const QByteArray& raw : rawPath.split('/')) {
        if (!raw.isEmpty())
            segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(raw)));
    }
    const QStringList head = prefix.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() < head.size() || segments.mid(0, head.size()) != head)
        return {};
    return segments.mid(head.size());
}

} // namespace standin
