#pragma once

#include <QJsonArray>

namespace standin {

class ApiServer;

// The outside quote service: "wsDB_API2/stock.php?market=SF&query=<fields>&r_type=2"
// answers a bare JSON list of the market's quotes with the fields asked for
// (of Symbol, Name, NewPrice, LastClose, Volume; prices and volume as numeric
// text, as the service sends them). The figures move over time
// (SampleQuotes). Another market answers an empty list; a request without a
// market, a known field or r_type 2 answers {"error": ...} with status 400.
class QuoteApi {
public:
    static constexpr const char* kPath = "wsDB_API2/stock.php";

    static void install(ApiServer& server);
    // The quotes now, with the given fields.
    static QJsonArray quotes(const QStringList& fields);
};

} // namespace standin
