// Keyed archives (the stored account): decoding, and an account read from
// whatever decodes.
#include "common/account/KTAccount.h"
#include "fuzz/FuzzMain.h"
#include "platform/core/data/KeyedArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const auto archive = kit::KeyedArchive::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (archive) {
        archive->encoded();
        KTAccount::initWithCoder(*archive);
    }
    return 0;
}
