// API replies: decoding, the number and text readings, and every reply model
// mapped in and back out.
#include "common/account/KTAccount.h"
#include "content/home/KTPlayModel.h"
#include "fuzz/FuzzMain.h"
#include "live/room/KTChatModel.h"
#include "live/room/KTStreamModelOne.h"
#include "platform/core/data/Json.h"
#include "platform/core/data/ModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

namespace {

// Reads every value as a number and as text at each level. Descent stops past depth 8, so values
// at depth 9 are read but their children are not.
void readScalars(const QJsonValue& v, int depth)
{
    kit::Json::intValue(v);
    kit::Json::doubleValue(v);
    kit::Json::text(v);
    if (depth > 8)
        return;
    if (v.isObject()) {
        for (const QJsonValue& child : v.toObject())
            readScalars(child, depth + 1);
    } else if (v.isArray()) {
        for (const QJsonValue& child : v.toArray())
            readScalars(child, depth + 1);
    }
}

template <class M>
void mapBothWays(const QJsonValue& v)
{
    // A non-object or non-array becomes empty under toObject and toArray, so each model is also
    // mapped from empty input.
    const M m = kit::Mapper::fromJson<M>(v.toObject());
    kit::Mapper::toJson(m);
    kit::Mapper::listFromJson<M>(v.toArray());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QJsonValue reply = kit::Json::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Only input that yields a value goes on.
    if (reply.isUndefined())
        return 0;
    readScalars(reply, 0);
    // Undefined when the reply is not an object or has no "result" member; it is still fed to
    // every model below.
    const QJsonValue result = reply.toObject().value("result");
    for (const QJsonValue& v : {reply, result}) {
        mapBothWays<KTPlayModel>(v);
        mapBothWays<KTStreamModelOne>(v);
        mapBothWays<KTChatModel>(v);
        KTAccount::accountWithDict(v.toObject());
        KTAccount::accountFromResult(v);
    }
    return 0;
}
