// Mapping a home-list reply of 1,000 rooms into tile models: parse + map with
// the kit mapper, beside parsing the same bytes with QJsonDocument alone.
#include "platform/core/Json.h"
#include "platform/core/ModelMapper.h"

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

template <class F>
double medianMicros(int runs, F&& f)
{
    std::vector<double> times;
    times.reserve(runs);
    for (int r = 0; r < runs; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

volatile qsizetype sink = 0;

} // namespace

int main()
{
    const QByteArray bytes = roomListReply(1000);
    const int runs = 200;

    // Warm up both paths, and check the mapping is right.
    const QList<RoomTile> check = kit::Mapper::listFromJson<RoomTile>(
        kit::Json::parse(bytes).toObject().value("result").toArray());
    if (check.size() != 1000 || check[999].roomid != "999" || check[0].roomcode != "100000") {
        std::fprintf(stderr, "mapping check failed\n");
        return 1;
    }

    const double baseline = medianMicros(runs, [&] {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        sink = doc.object().value("result").toArray().size();
    });
    const double ours = medianMicros(runs, [&] {
        const QJsonValue reply = kit::Json::parse(bytes);
        const QList<RoomTile> tiles =
            kit::Mapper::listFromJson<RoomTile>(reply.toObject().value("result").toArray());
        sink = tiles.size();
    });

    std::printf("map_rooms: 1000-room reply, %lld bytes, median of %d runs\n", (long long)bytes.size(), runs);
    std::printf("  parse + map (kit::Json + kit::Mapper): %10.1f us\n", ours);
    std::printf("  parse only  (QJsonDocument)          : %10.1f us  (baseline)\n", baseline);
    std::printf("  ratio ours / baseline                : %10.2f\n", ours / baseline);
    return 0;
}
