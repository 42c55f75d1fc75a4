// Mapping a home-list reply of 1,000 rooms into tile models: parse + map with
// the kit mapper, against parsing the same bytes with QJsonDocument and a
// hand-written loop filling the same model. Rounds alternate (and swap which
// side goes first) so that both see the same machine load.
#include "platform/core/data/Json.h"
#include "platform/core/data/ModelMapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct RoomTile {
    QString roomcode, roomtitle, webcastkeyid, createtime, headimage, roomid;
    static const kit::ModelSchema<RoomTile>& schema()
    {
        static const auto s = kit::ModelSchema<RoomTile>()
                                  .field("roomcode", &RoomTile::roomcode)
                                  .field("roomtitle", &RoomTile::roomtitle)
                                  .field("webcastkeyid", &RoomTile::webcastkeyid)
                                  .field("createtime", &RoomTile::createtime)
                                  .field("headimage", &RoomTile::headimage)
                                  .field("roomid", &RoomTile::roomid);
        return s;
    }
    bool operator==(const RoomTile& o) const
    {
        return roomcode == o.roomcode && roomtitle == o.roomtitle && webcastkeyid == o.webcastkeyid
            && createtime == o.createtime && headimage == o.headimage && roomid == o.roomid;
    }
};

QByteArray roomListReply(int rooms)
{
    QJsonArray result;
    for (int i = 0; i < rooms; ++i) {
        result.append(QJsonObject{
            {"roomcode", QString::number(100000 + i)},
            {"roomtitle", QString::fromUtf8("黄金早盘分析 第%1期").arg(i)},
            {"webcastkeyid", QString("z1.veltora.stream%1").arg(i)},
            {"createtime", QString::number(1490000000 + i * 60)},
            {"headimage", QString("http://img.example.com/head/%1.jpg").arg(i)},
            {"roomid", i}, // some servers send ids as numbers
        });
    }
    return QJsonDocument(QJsonObject{{"code", 200}, {"result", result}}).toJson(QJsonDocument::Compact);
}

QList<RoomTile> ours(const QByteArray& bytes)
{
    const QJsonValue reply = kit::Json::parse(bytes);
    return kit::Mapper::listFromJson<RoomTile>(reply.toObject().value("result").toArray());
}

// What a careful developer would write by hand for this one reply: keys
// made once at compile time (no key string built on each lookup), strings
// taken as they are, numbers written out.
QString text(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    return {};
}

QList<RoomTile> byHand(const QByteArray& bytes)
{
    const QJsonArray rows = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("result")).toArray();
    QList<RoomTile> tiles;
    tiles.reserve(rows.size());
    for (const QJsonValue& row : rows) {
        const QJsonObject o = row.toObject();
        RoomTile t;
        t.roomcode = text(o.value(QStringLiteral("roomcode")));
        t.roomtitle = text(o.value(QStringLiteral("roomtitle")));
        t.webcastkeyid = text(o.value(QStringLiteral("webcastkeyid")));
        t.createtime = text(o.value(QStringLiteral("createtime")));
        t.headimage = text(o.value(QStringLiteral("headimage")));
        t.roomid = text(o.value(QStringLiteral("roomid")));
        tiles.append(std::move(t));
    }
    return tiles;
}

template <class F>
double micros(F&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

volatile qsizetype sink = 0;

} // namespace

int main()
{
    const QByteArray bytes = roomListReply(1000);
    const int runs = 300;

    // Warm up both paths, and check they build the same models.
    const QList<RoomTile> check = ours(bytes);
    if (check.size() != 1000 || check[999].roomid != "999" || check[0].roomcode != "100000"
        || check != byHand(bytes)) {
        std::fprintf(stderr, "mapping check failed\n");
        return 1;
    }

    std::vector<double> mine, base;
    mine.reserve(runs);
    base.reserve(runs);
    for (int r = 0; r < runs; ++r) {
        auto a = [&] { mine.push_back(micros([&] { sink = ours(bytes).size(); })); };
        auto b = [&] { base.push_back(micros([&] { sink = byHand(bytes).size(); })); };
        if (r % 2) {
            a();
            b();
        } else {
            b();
            a();
        }
    }
    const double m = median(mine), b = median(base);
    std::printf("map_rooms: 1000-room reply, %lld bytes, %d interleaved rounds\n", (long long)bytes.size(), runs);
    std::printf("map_rooms: parse + map (kit::Json + kit::Mapper) median %.1f us, "
                "parse + hand-written loop (QJsonDocument) median %.1f us, ratio %.2f\n",
                m, b, m / b);
    return 0;
}
