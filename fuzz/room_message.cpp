// Room server messages: the reader and the reaction rules for both roles.
#include "fuzz/FuzzMain.h"
#include "live/room/KTRoomConnection.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    KTRoomMessage message;
    if (!KTRoomConnection::parse(text, &message))
        return 0;
    // Every role and admission pair sees the parsed message. Each works on its own copy, since
    // decide is handed a pointer it may change.
    for (const KTRoomRole role : {KTRoomRole::Viewer, KTRoomRole::Broadcaster}) {
        for (const bool admitted : {false, true}) {
            KTRoomMessage m = message;
            KTRoomConnection::decide(role, admitted, &m);
        }
    }
    return 0;
}
