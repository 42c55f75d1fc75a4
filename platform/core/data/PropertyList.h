#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kit {

// XML property-list files, read into and written from QVariant:
//   dict    <-> QVariantMap        array <-> QVariantList (a QStringList writes as an array)
//   string  <-> QString            integer <-> qint64 (any integral QVariant writes as integer)
//   real    <-> double             true/false <-> bool
//   date    <-> QDateTime (UTC)    data <-> QByteArray (base64 in the file)
//
// Anything that is not a well-formed property list (a missing file, garbage,
// unknown elements, a key without a value, nesting deeper than 512) reads as
// an invalid QVariant. Writing replaces the file atomically.
class PropertyList {
public:
    // A list shipped with the application, or any list not of its own.
    static QVariant read(const QString& path);
    // A list the application stored: one that does not parse is damaged, and
    // set aside as a bad file is (StoredFile).
    static QVariant readStored(const QString& path);
    // Not over a damaged file StoredFile holds.
    static bool write(const QString& path, const QVariant& value);

    static QVariant parse(const QByteArray& xml);
    // Empty when the value holds something a property list cannot carry.
    static QByteArray serialize(const QVariant& value);
};

} // namespace kit
