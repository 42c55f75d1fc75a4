/*
 * Turns variants and JSON values into console text. description picks a branch by type and hands
 * maps and lists to the two collection formatters, which call description back for each element,
 * so nested values go through the same three functions. JSON values are first turned into
 * variants.
 */
#include "common/net/CollectionLog.h"

#include <QJsonValue>

namespace {

// Only "\n}" or "\n]" follows the last comma, so it is the one after the final element: {a:1, b:2}
// becomes "{\n\ta : 1,\n\tb : 2\n}". An empty collection has no comma and stays "{\n}".
QString dropLastComma(QString text)
{
    const qsizetype i = text.lastIndexOf(',');
    if (i >= 0)
        text.remove(i, 1);
    return text;
}

} // namespace

QString CollectionLog::descriptionOfDictionary(const QVariantMap& dictionary)
{
    QString s = "{\n";
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        s += "\t" + it.key() + " : " + description(it.value()) + ",\n";
    s += "}";
    return dropLastComma(s);
}

QString CollectionLog::descriptionOfArray(const QVariantList& array)
{
    QString s = "[\n";
    for (const QVariant& v : array)
        s += "\t" + description(v) + ",\n";
    s += "]";
    return dropLastComma(s);
}

QString CollectionLog::description(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return descriptionOfDictionary(value.toMap());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return descriptionOfArray(value.toList());
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonValue:
        return description(value.toJsonValue());
    default:
        if (!value.isValid() || value.isNull())
            return "<null>";
        return value.toString();
    }
}

QString CollectionLog::description(const QJsonValue& value)
{
    return description(value.toVariant());
}
