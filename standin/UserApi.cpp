#include "standin/UserApi.h"

#include "standin/ApiServer.h"
#include "standin/SampleData.h"

namespace standin {

void UserApi::install(ApiServer& server, SampleData& data)
{
    // A guest account with a fresh token on every call.
    server.route(QLatin1String(kGuestTokenPath), [&data](const HttpRequest&) {
        return HttpReply::envelope(200, data.newGuestAccount());
    });
}

} // namespace standin
