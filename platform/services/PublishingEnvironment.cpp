/*
 * Keeps one process-wide flag: initialize logs the call to the service call log and sets it, and
 * reset clears it, as tests need.
 */
#include "platform/services/PublishingEnvironment.h"

#include "platform/services/ServiceCallLog.h"

namespace kit {

namespace {
bool& initialized()
{
    static bool b = false;
    return b;
}
} // namespace

void PublishingEnvironment::initialize()
{
    ServiceCallLog::record("PublishingEnvironment.initialize");
    initialized() = true;
}

bool PublishingEnvironment::isInitialized() { return initialized(); }
void PublishingEnvironment::reset() { initialized() = false; }

} // namespace kit
