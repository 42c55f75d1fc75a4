/*
 * Keeps an ordered list of key and value entries holding text, integers, numbers, booleans, dates,
 * bytes or nested archives, and converts it to and from a binary format. Setters replace a key's
 * value in place or append it, so order follows first insertion; getters convert between scalar
 * kinds through Json and answer empty or zero for a missing key or unconvertible kind. encoded
 * writes magic, format version, class name and count, then each entry's key, one-byte tag and
 * value; decode reverses this and rejects any damage.
 */
#include "platform/core/data/KeyedArchive.h"

#include "platform/core/data/Json.h"
#include "platform/core/data/StoredFile.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QDir>
#include <QSet>

namespace kit {

namespace {
const char Magic[4] = {'V', 'K', 'A', 'R'};
constexpr int MaxDepth = 32;
// A fixed stream version keeps the byte layout the same whichever Qt version runs.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

// These tag numbers are written into files, so changing one makes existing archives fail to
// decode.
enum Tag : quint8 {
    TagText = 1,
    TagInteger = 2,
    TagNumber = 3,
    TagBool = 4,
    TagDate = 5,
    TagBytes = 6,
    TagArchive = 7,
};

QString notAnArchive() { return QStringLiteral("not an archive"); }
} // namespace

bool KeyedArchive::Nested::operator==(const Nested& o) const
{
    // Two empty nested values are equal, an empty and a filled one never are, and otherwise the
    // archives compare by content, not by pointer.
    if (!archive || !o.archive)
        return archive == o.archive;
    return *archive == *o.archive;
}

// Linear scan; keys stay unique because set replaces an existing key and decode rejects
// duplicates.
const KeyedArchive::Value* KeyedArchive::find(const QString& key) const
{
    for (const auto& [k, v] : entries_) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

void KeyedArchive::set(const QString& key, Value value)
{
    for (auto& [k, v] : entries_) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

void KeyedArchive::setText(const QString& key, const QString& value) { set(key, value); }
void KeyedArchive::setInteger(const QString& key, qint64 value) { set(key, value); }
void KeyedArchive::setNumber(const QString& key, double value) { set(key, value); }
void KeyedArchive::setBool(const QString& key, bool value) { set(key, value); }
void KeyedArchive::setDate(const QString& key, const QDateTime& value) { set(key, Date{value}); }
void KeyedArchive::setBytes(const QString& key, const QByteArray& value) { set(key, value); }
// The archive is copied into a shared immutable value, so later changes to the caller's archive do
// not reach this entry.
void KeyedArchive::setArchive(const QString& key, const KeyedArchive& value)
{
    set(key, Nested{std::make_shared<const KeyedArchive>(value)});
}

void KeyedArchive::remove(const QString& key)
{
    std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
}

bool KeyedArchive::contains(const QString& key) const { return find(key) != nullptr; }

QStringList KeyedArchive::keys() const
{
    QStringList out;
    for (const auto& e : entries_)
        out.append(e.first);
    return out;
}

QString KeyedArchive::text(const QString& key) const
{
    const Value* v = find(key);
    if (!v)
        return QString();
    if (auto s = std::get_if<QString>(v))
        return *s;
    if (auto i = std::get_if<qint64>(v))
        return QString::number(*i);
    // A double goes through Json::text, so 2.0 reads "2" and 0.3 reads "0.3".
    if (auto d = std::get_if<double>(v))
        return Json::text(QJsonValue(*d));
    if (auto b = std::get_if<bool>(v))
        return *b ? QStringLiteral("1") : QStringLiteral("0");
    // Dates, bytes and nested archives have no text form here and read empty.
    return QString();
}

qint64 KeyedArchive::integer(const QString& key) const
{
    const Value* v = find(key);
    if (!v)
        return 0;
    if (auto i = std::get_if<qint64>(v))
        return *i;
    // Truncates toward zero: 2.9 reads 2, NaN reads 0, and magnitudes from 9.2e18 up clamp to the
    // qint64 limits.
    if (auto d = std::get_if<double>(v))
        return Json::intValue(QJsonValue(*d));
    if (auto b = std::get_if<bool>(v))
        return *b ? 1 : 0;
    // Text reads by its leading blanks, sign and digits: " -42abc" gives -42, "abc" gives 0.
    if (auto s = std::get_if<QString>(v))
        return Json::intValue(QJsonValue(*s));
    return 0;
}

double KeyedArchive::number(const QString& key) const
{
    const Value* v = find(key);
    if (!v)
        return 0;
    if (auto d = std::get_if<double>(v))
        return *d;
    if (auto i = std::get_if<qint64>(v))
        return double(*i);
    if (auto b = std::get_if<bool>(v))
        return *b ? 1 : 0;
    // Text reads its longest leading numeric part: "3.5kg" gives 3.5.
    if (auto s = std::get_if<QString>(v))
        return Json::doubleValue(QJsonValue(*s));
    return 0;
}

bool KeyedArchive::boolean(const QString& key) const
{
    const Value* v = find(key);
    if (!v)
        return false;
    if (auto b = std::get_if<bool>(v))
        return *b;
    // Any non-bool value is true when its integer reading is non-zero, so text "2" is true but
    // number 0.5 is false.
    return integer(key) != 0;
}

QDateTime KeyedArchive::date(const QString& key) const
{
    const Value* v = find(key);
    // Only a stored Date answers; no other kind converts to a date.
    if (auto d = v ? std::get_if<Date>(v) : nullptr)
        return d->value;
    return QDateTime();
}

QByteArray KeyedArchive::bytes(const QString& key) const
{
    const Value* v = find(key);
    if (auto b = v ? std::get_if<QByteArray>(v) : nullptr)
        return *b;
    return QByteArray();
}

KeyedArchive KeyedArchive::archive(const QString& key) const
{
    const Value* v = find(key);
    if (auto n = v ? std::get_if<Nested>(v) : nullptr; n && n->archive)
        return *n->archive;
    return KeyedArchive();
}

bool KeyedArchive::operator==(const KeyedArchive& other) const
{
    // Entries compare in order, so the same keys added in a different order make archives unequal.
    return className_ == other.className_ && entries_ == other.entries_;
}

QByteArray KeyedArchive::encoded() const
{
    QByteArray out;
    {
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setVersion(StreamVersion);
        s.writeRawData(Magic, 4);
        s << quint16(FormatVersion) << className_ << quint32(entries_.size());
        for (const auto& [key, value] : entries_) {
            s << key;
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, QString>) {
                        s << quint8(TagText) << v;
                    } else if constexpr (std::is_same_v<T, qint64>) {
                        s << quint8(TagInteger) << v;
                    } else if constexpr (std::is_same_v<T, double>) {
                        s << quint8(TagNumber) << v;
                    } else if constexpr (std::is_same_v<T, bool>) {
                        s << quint8(TagBool) << quint8(v ? 1 : 0);
                    } else if constexpr (std::is_same_v<T, Date>) {
                        const bool valid = v.value.isValid();
                        // An invalid date is written as a cleared flag with zero milliseconds, so
                        // decode restores it as invalid rather than as the epoch.
                        s << quint8(TagDate) << quint8(valid ? 1 : 0)
                          << qint64(valid ? v.value.toMSecsSinceEpoch() : 0);
                    } else if constexpr (std::is_same_v<T, QByteArray>) {
                        s << quint8(TagBytes) << v;
                    } else if constexpr (std::is_same_v<T, Nested>) {
                        // A nested value with no archive is written as an empty archive, and so
                        // decodes to a filled, empty one.
                        s << quint8(TagArchive) << (v.archive ? v.archive->encoded() : KeyedArchive().encoded());
                    }
                },
                value);
        }
    }
    return out;
}

std::optional<KeyedArchive> KeyedArchive::decode(const QByteArray& bytes, QString* error)
{
    return decode(bytes, 0, error);
}

std::optional<KeyedArchive> KeyedArchive::decode(const QByteArray& bytes, int depth, QString* error)
{
    auto fail = [&]() -> std::optional<KeyedArchive> {
        if (error)
            *error = notAnArchive();
        return std::nullopt;
    };
    // The depth limit bounds recursion through nested archives; six bytes is the smallest size
    // that holds the magic and the version.
    if (depth > MaxDepth || bytes.size() < 4 + 2 || !bytes.startsWith(QByteArray(Magic, 4)))
        return fail();

    QDataStream s(bytes);
    s.setVersion(StreamVersion);
    s.skipRawData(4);
    quint16 version = 0;
    s >> version;
    if (version != FormatVersion)
        return fail();
    KeyedArchive a;
    quint32 count = 0;
    s >> a.className_ >> count;
    if (s.status() != QDataStream::Ok)
        return fail();
    // Every entry takes at least a key length and a tag: a count beyond what
    // the remaining bytes can hold is damage, not a reason to allocate.
    const qint64 remaining = bytes.size() - s.device()->pos();
    // Each entry needs at least a four-byte key length and a one-byte tag, so 10 bytes left after
    // the count allow at most 2 entries.
    if (qint64(count) * 5 > remaining)
        return fail();
    a.entries_.reserve(count);
    QSet<QString> seen;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        quint8 tag = 0;
        s >> key >> tag;
        if (s.status() != QDataStream::Ok)
            return fail();
        Value value;
        switch (tag) {
        case TagText: {
            QString v;
            s >> v;
            value = v;
            break;
        }
        case TagInteger: {
            qint64 v = 0;
            s >> v;
            value = v;
            break;
        }
        case TagNumber: {
            double v = 0;
            s >> v;
            value = v;
            break;
        }
        case TagBool: {
            quint8 v = 0;
            s >> v;
            value = v != 0;
            break;
        }
        case TagDate: {
            quint8 valid = 0;
            qint64 ms = 0;
            s >> valid >> ms;
            value = Date{valid ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime()};
            break;
        }
        case TagBytes: {
            QByteArray v;
            s >> v;
            value = v;
            break;
        }
        case TagArchive: {
            QByteArray inner;
            s >> inner;
            if (s.status() != QDataStream::Ok)
                return fail();
            // The nested error text is not collected; the outer failure reports its own message.
            auto nested = decode(inner, depth + 1, nullptr);
            if (!nested)
                return fail();
            value = Nested{std::make_shared<const KeyedArchive>(std::move(*nested))};
            break;
        }
        default:
            return fail();
        }
        // One status check after the switch covers every value read by any case.
        if (s.status() != QDataStream::Ok)
            return fail();
        // A repeated key marks the data as damaged rather than letting the later value win.
        if (seen.contains(key))
            return fail();
        seen.insert(key);
        a.entries_.emplace_back(key, std::move(value));
    }
    // Trailing bytes after the last entry also count as damage.
    if (!s.atEnd())
        return fail();
    return a;
}

bool KeyedArchive::writeToFile(const QString& path, QFileDevice::Permissions permissions) const
{
    // A path that StoredFile reports as held is not written, and the call returns false.
    if (StoredFile::held(path))
        return false;
    // Creates the parent folders first, since QSaveFile cannot create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before any byte goes in: the temporary file becomes the file itself.
    if (!file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray data = encoded();
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    // Only commit moves the temporary file over the target; any earlier failure leaves an existing
    // file as it was.
    return file.commit();
}

std::optional<KeyedArchive> KeyedArchive::readFromFile(const QString& path, QString* error)
{
    // A file that does not decode is damaged: it is set aside before a save
    // could replace it.
    std::optional<KeyedArchive> archive;
    QString why;
    StoredFile::load(path, [&archive, &why](const QByteArray& bytes) {
        archive = decode(bytes, &why);
        // The callback's answer tells StoredFile whether the bytes decoded.
        return archive.has_value();
    });
    if (!archive && error)
        *error = why.isEmpty() ? QStringLiteral("%1 is missing or not a readable archive file").arg(path) : why;
    return archive;
}

} // namespace kit
