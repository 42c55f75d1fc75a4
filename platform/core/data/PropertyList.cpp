/*
 * Converts between XML property-list text and QVariant trees by recursive descent. parse() finds
 * the plist root and hands its single child to readValue(), which passes dict and array to
 * readDict() and readArray() and decodes scalar elements from their text; serialize() walks the
 * variant with writeValue(). Any fault in either direction yields an invalid QVariant or empty
 * bytes, never a partial result. read() and readStored() fetch bytes through StoredFile, the
 * latter letting it set aside a file that does not parse; write() refuses a held path and replaces
 * the file through QSaveFile.
 */
#include "platform/core/data/PropertyList.h"

#include "platform/core/data/StoredFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <optional>

namespace kit {

namespace {

// Shared by reading and writing: the root value is depth 0, so at most 513 levels of readValue or
// writeValue run.
constexpr int kMaxDepth = 512;

// Reads the element the reader stands on (a start element) and leaves the
// reader on its end element. Answers nothing on any fault.
std::optional<QVariant> readValue(QXmlStreamReader& r, int depth);

bool nextStart(QXmlStreamReader& r)
{
    // Moves to the next start element inside the current one; false at its end.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            return true;
        if (r.isEndElement())
            return false;
        if (r.isCharacters() && !r.isWhitespace())
            return false; // stray text between elements
    }
    // End of input also answers false; callers tell it from a real close by checking
    // isEndElement().
    return false;
}

std::optional<QVariant> readDict(QXmlStreamReader& r, int depth)
{
    QVariantMap map;
    while (nextStart(r)) {
        // Entries must alternate key then value; any other element where a key is expected fails
        // the whole dict.
        if (r.name() != u"key")
            return std::nullopt;
        const QString key = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (r.hasError())
            return std::nullopt;
        if (!nextStart(r))
            return std::nullopt; // a key without a value
        auto v = readValue(r, depth + 1);
        if (!v)
            return std::nullopt;
        // A repeated key keeps its last value, since QVariantMap::insert replaces.
        map.insert(key, *v);
    }
    // nextStart() also stops on stray text or end of input; only an end element closes the dict
    // properly.
    if (r.hasError() || !r.isEndElement())
        return std::nullopt;
    return QVariant(map);
}

std::optional<QVariant> readArray(QXmlStreamReader& r, int depth)
{
    QVariantList list;
    while (nextStart(r)) {
        auto v = readValue(r, depth + 1);
        if (!v)
            return std::nullopt;
        list.append(*v);
    }
    if (r.hasError() || !r.isEndElement())
        return std::nullopt;
    return QVariant(list);
}

std::optional<QVariant> readValue(QXmlStreamReader& r, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    const QStringView name = r.name();
    if (name == u"dict")
        return readDict(r, depth);
    if (name == u"array")
        return readArray(r, depth);
    if (name == u"true" || name == u"false") {
        const bool value = name == u"true";
        r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (r.hasError())
            return std::nullopt;
        return QVariant(value);
    }
    // Copied before readElementText() moves the reader on, since the view refers to the reader's
    // current token.
    const QString name8 = name.toString();
    const QString text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (r.hasError())
        return std::nullopt;
    if (name8 == u"string")
        return QVariant(text);
    if (name8 == u"integer") {
        bool ok = false;
        // Trimmed so padded text like " 42 " parses; a fraction or a value outside qint64 fails
        // the read.
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(v);
    }
    if (name8 == u"real") {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(v);
    }
    if (name8 == u"date") {
        QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        return QVariant(d.toUTC());
    }
    if (name8 == u"data") {
        QByteArray compact = text.toLatin1();
        // Whitespace is stripped because base64 in these files is often wrapped; decoding then
        // aborts on any other character.
        compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return QVariant(*decoded);
    }
    // An unknown element fails the read rather than being skipped.
    return std::nullopt;
}

bool writeValue(QXmlStreamWriter& w, const QVariant& v, int depth)
{
    if (depth > kMaxDepth)
        return false;
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        w.writeStartElement("dict");
        for (auto it = map.begin(); it != map.end(); ++it) {
            w.writeTextElement("key", it.key());
            if (!writeValue(w, it.value(), depth + 1))
                return false;
        }
        w.writeEndElement();
        return true;
    }
    case QMetaType::QVariantHash: {
        // Copied into a QVariantMap so its keys are written in QMap's sorted order, at the same
        // depth.
        const QVariantHash hash = v.toHash();
        QVariantMap sorted;
        for (auto it = hash.begin(); it != hash.end(); ++it)
            sorted.insert(it.key(), it.value());
        return writeValue(w, sorted, depth);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = v.toList();
        w.writeStartElement("array");
        for (const QVariant& item : list)
            if (!writeValue(w, item, depth + 1))
                return false;
        w.writeEndElement();
        return true;
    }
    case QMetaType::QString:
        w.writeTextElement("string", v.toString());
        return true;
    case QMetaType::Bool:
        w.writeEmptyElement(v.toBool() ? "true" : "false");
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
        w.writeTextElement("integer", QString::number(v.toLongLong()));
        return true;
    case QMetaType::ULongLong:
        w.writeTextElement("integer", QString::number(v.toULongLong()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough for any double to read back as the same value.
        w.writeTextElement("real", QString::number(v.toDouble(), 'g', 17));
        return true;
    case QMetaType::QDateTime:
        w.writeTextElement("date", v.toDateTime().toUTC().toString(Qt::ISODate));
        return true;
    case QMetaType::QByteArray:
        w.writeTextElement("data", QString::fromLatin1(v.toByteArray().toBase64()));
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant PropertyList::parse(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    // The root is <plist> holding exactly one value.
    while (!r.atEnd() && !r.isStartElement())
        r.readNext();
    // The loop above skipped the XML declaration and DOCTYPE; the first element must be plist.
    if (r.hasError() || r.name() != u"plist")
        return {};
    if (!nextStart(r))
        return {};
    auto v = readValue(r, 0);
    if (!v)
        return {};
    // Nothing but the end of <plist> may follow.
    if (nextStart(r) || r.hasError())
        return {};
    // Reading to the end lets hasError() report malformed XML after the closing tag, such as a
    // second root element.
    while (!r.atEnd())
        r.readNext();
    if (r.hasError())
        return {};
    return *v;
}

QByteArray PropertyList::serialize(const QVariant& value)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1); // one tab, as property lists are usually written
    w.writeStartDocument("1.0");
    w.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    w.writeStartElement("plist");
    w.writeAttribute("version", "1.0");
    // An unwritable value anywhere answers empty rather than a truncated document.
    if (!writeValue(w, value, 0))
        return {};
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QVariant PropertyList::read(const QString& path)
{
    const auto bytes = StoredFile::load(path);
    return bytes ? parse(*bytes) : QVariant();
}

QVariant PropertyList::readStored(const QString& path)
{
    QVariant value;
    StoredFile::load(path, [&value](const QByteArray& bytes) {
        value = parse(bytes);
        // Answering false marks the bytes as unparsable, so StoredFile treats the file as damaged;
        // value stays invalid.
        return value.isValid();
    });
    return value;
}

bool PropertyList::write(const QString& path, const QVariant& value)
{
    // A held file is a damaged one StoredFile could not move aside; writing here would replace it.
    if (StoredFile::held(path))
        return false;
    const QByteArray bytes = serialize(value);
    if (bytes.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels, leaving any existing file untouched.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    // commit() puts the written file in place and answers false if that fails.
    return f.commit();
}

} // namespace kit
