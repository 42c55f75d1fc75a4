#include "standin/QuoteApi.h"

#include "standin/ApiServer.h"
#include "standin/SampleQuotes.h"

#include <QJsonObject>

namespace standin {

namespace {
// These are the only field names a request may ask for; unknown names in the query are dropped
// rather than refused.
const QStringList kFields = {QStringLiteral("Symbol"), QStringLiteral("Name"), QStringLiteral("NewPrice"),
                             QStringLiteral("LastClose"), QStringLiteral("Volume")};

HttpReply badRequest(const QString& why) { return HttpReply::json(QJsonObject{{"error", why}}, 400); }
} // namespace

QJsonArray QuoteApi::quotes(const QStringList& fields)
{
    QJsonArray out;
    for (const SampleQuote& q : SampleQuotes::now()) {
        const QJsonObject all{{"Symbol", q.symbol},
                              {"Name", q.name},
                              {"NewPrice", QString::number(q.newPrice)},
                              {"LastClose", QString::number(q.lastClose)},
                              {"Volume", QString::number(q.volume)}};
        QJsonObject o;
        // The route only passes names taken from kFields, so each lookup here finds a value in
        // all.
        for (const QString& f : fields)
            o.insert(f, all.value(f));
        out.append(o);
    }
    return out;
}

void QuoteApi::install(ApiServer& server)
{
    server.route(QLatin1String(kPath), [](const HttpRequest& r) {
        const QString market = r.query.value(QStringLiteral("market"));
        if (market.isEmpty())
            return badRequest(QStringLiteral("market missing"));
        if (r.query.value(QStringLiteral("r_type")) != QLatin1String("2"))
            return badRequest(QStringLiteral("unsupported r_type"));
        QStringList fields;
        // Each piece is trimmed and duplicates are skipped, so "Name, Name,Foo" yields just Name;
        // empty pieces from doubled commas are skipped by the split.
        for (const QString& f : r.query.value(QStringLiteral("query")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (kFields.contains(f.trimmed()) && !fields.contains(f.trimmed()))
                fields.append(f.trimmed());
        }
        if (fields.isEmpty())
            return badRequest(QStringLiteral("no known field in query"));
        // The market is checked after the fields, so a request for another market that names no
        // known field still gets 400 rather than an empty list.
        if (market != QLatin1String("SF"))
            return HttpReply::json(QJsonArray());
        return HttpReply::json(quotes(fields));
    });
}

} // namespace standin
