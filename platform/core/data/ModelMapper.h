#pragma once

#include "platform/core/data/Json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace kit {

// The JSON-to-model mapper. A model describes its fields once, each under the
// JSON key it is read from and written to:
//
//   struct Room {
//       QString ID, title;
//       Host host;
//       QList<Tag> tags;
//       static const kit::ModelSchema<Room>& schema() {
//           static const auto s = kit::ModelSchema<Room>()
//               .field("id", &Room::ID)          // a rename: JSON "id" into ID
//               .field("title", &Room::title)
//               .nested("host", &Room::host)
//               .array("tags", &Room::tags);
//           return s;
//       }
//   };
//
// Filling sets only the fields whose key is present (null reads as empty);
// keys the model lacks are ignored. Text fields take the text any value
// shows as (Json::text). Writing leaves out text fields that hold no value
// (a null QString), and writes nested models and arrays as objects and arrays.
template <class M>
class ModelSchema {
public:
    struct Entry {
        QString key;
        std::function<void(M&, const QJsonValue&)> read;
        std::function<void(const M&, QJsonObject&)> write;
    };

    ModelSchema& field(const char* key, QString M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) { m.*member = Json::text(v); },
            [member, k](const M& m, QJsonObject& o) {
                if (!(m.*member).isNull())
                    o.insert(k, m.*member);
            }});
        return *this;
    }
    ModelSchema& field(const char* key, int M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) { m.*member = int(Json::intValue(v)); },
            [member, k](const M& m, QJsonObject& o) { o.insert(k, m.*member); }});
        return *this;
    }
    ModelSchema& field(const char* key, qint64 M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) { m.*member = Json::intValue(v); },
            [member, k](const M& m, QJsonObject& o) { o.insert(k, double(m.*member)); }});
        return *this;
    }
    ModelSchema& field(const char* key, double M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) { m.*member = Json::doubleValue(v); },
            [member, k](const M& m, QJsonObject& o) { o.insert(k, m.*member); }});
        return *this;
    }
    ModelSchema& field(const char* key, bool M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) { m.*member = Json::intValue(v) != 0 || v.toBool(); },
            [member, k](const M& m, QJsonObject& o) { o.insert(k, m.*member); }});
        return *this;
    }
    // Kept exactly as the JSON gives it (type included); undefined is left out.
    ModelSchema& field(const char* key, QJsonValue M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) { m.*member = v; },
            [member, k](const M& m, QJsonObject& o) {
                if (!(m.*member).isUndefined())
                    o.insert(k, m.*member);
            }});
        return *this;
    }
    // A date, read from and written as seconds since the epoch; an invalid
    // date is left out.
    ModelSchema& field(const char* key, QDateTime M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) {
                m.*member = v.isNull() ? QDateTime()
                                       : QDateTime::fromMSecsSinceEpoch(qint64(Json::doubleValue(v) * 1000.0));
            },
            [member, k](const M& m, QJsonObject& o) {
                if ((m.*member).isValid())
                    o.insert(k, (m.*member).toMSecsSinceEpoch() / 1000.0);
            }});
        return *this;
    }
    template <class N>
    ModelSchema& nested(const char* key, N M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) {
                m.*member = N();
                if (v.isObject())
                    N::schema().fill(m.*member, v.toObject());
            },
            [member, k](const M& m, QJsonObject& o) { o.insert(k, N::schema().toJson(m.*member)); }});
        return *this;
    }
    template <class N>
    ModelSchema& array(const char* key, QList<N> M::*member)
    {
        QString k = QString::fromLatin1(key);
        entries_.push_back({k,
            [member](M& m, const QJsonValue& v) { m.*member = N::schema().listFromJson(v.toArray()); },
            [member, k](const M& m, QJsonObject& o) { o.insert(k, N::schema().toJsonArray(m.*member)); }});
        return *this;
    }

    // Dictionary to model: the keys present fill their fields.
    void fill(M& m, const QJsonObject& o) const
    {
        for (const Entry& e : entries_) {
            auto it = o.constFind(e.key);
            if (it != o.constEnd())
                e.read(m, it.value());
        }
    }
    M fromJson(const QJsonObject& o) const
    {
        M m{};
        fill(m, o);
        return m;
    }
    // Array to models: objects map, other elements give empty models.
    QList<M> listFromJson(const QJsonArray& a) const
    {
        QList<M> out;
        out.reserve(a.size());
        for (const QJsonValue& v : a)
            out.append(fromJson(v.toObject()));
        return out;
    }
    QJsonObject toJson(const M& m) const
    {
        QJsonObject o;
        for (const Entry& e : entries_)
            e.write(m, o);
        return o;
    }
    QJsonArray toJsonArray(const QList<M>& list) const
    {
        QJsonArray a;
        for (const M& m : list)
            a.append(toJson(m));
        return a;
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// Shorthands: kit::Mapper::fromJson<Room>(obj), kit::Mapper::toJson(room).
struct Mapper {
    template <class M>
    static M fromJson(const QJsonObject& o) { return M::schema().fromJson(o); }
    template <class M>
    static void fill(M& m, const QJsonObject& o) { M::schema().fill(m, o); }
    template <class M>
    static QList<M> listFromJson(const QJsonArray& a) { return M::schema().listFromJson(a); }
    template <class M>
    static QJsonObject toJson(const M& m) { return M::schema().toJson(m); }
    template <class M>
    static QJsonArray toJsonArray(const QList<M>& l) { return M::schema().toJsonArray(l); }
};

} // namespace kit
