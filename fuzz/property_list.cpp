// Property lists in their XML form: read, and what was read written again.
#include "fuzz/FuzzMain.h"
#include "platform/core/data/PropertyList.h"

#include <QVariant>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QVariant value = kit::PropertyList::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (value.isValid())
        kit::PropertyList::parse(kit::PropertyList::serialize(value));
    return 0;
}
