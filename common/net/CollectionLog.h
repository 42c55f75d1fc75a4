#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

// Readable console dumps of dictionaries and arrays: text values appear as
// they are (Chinese included), not escaped.
//   dictionary: "{\n" + "\t<key> : <value>,\n" per entry + "}"
//   array:      "[\n" + "\t<value>,\n" per element + "]"
// with the last comma of the text removed. Nested values format the same way
// without further indentation.
class CollectionLog {
public:
    static QString descriptionOfDictionary(const QVariantMap& dictionary);
    static QString descriptionOfArray(const QVariantList& array);
    static QString description(const QVariant& value);
    static QString description(const QJsonValue& value);
};
