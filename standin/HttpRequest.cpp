#include "standin/HttpRequest.h"

#include <QStringList>

namespace standin {

QStringList HttpRequest::segmentsAfter(const QString& prefix) const
{
    QString p = prefix;
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (!path.startsWith(p))
        return {};
    QString rest = path.mid(p.size());
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')))
        return {};
    return rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace standin
