#pragma once

#include "platform/net/ImageDownloader.h"
#include "tests/support/Fences.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

// Everything already under way has come to rest: work queued for the main
// thread (which may send a request), the HTTP replies on their way, and what
// handling them queued. A check that nothing was sent or shown goes after it.
inline bool settled(double seconds = 10.0)
{
    return mainQueueFence(seconds) && httpSettled(seconds) && mainQueueFence(seconds);
}

// Every picture download under way has ended and its completion has run.
inline bool picturesSettled(double seconds = 10.0)
{
    return waitUntil([] { return kit::ImageDownloader::shared()->activeCount() == 0; }, seconds) &&
           mainQueueFence(seconds);
}

} // namespace testing_support
