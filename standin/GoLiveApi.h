#pragma once

namespace standin {

class ApiServer;
class SampleData;

// The go-live check of a host, GET "Api/Livecategory/getVideosStatu" with
// accesstoken, roomid, status, title and type. A missing, unknown or expired
// token is answered with 401; an account that is not a verified host (its
// "usertype" is not 2), or that asks for a room other than its own, with 300.
// A verified host gets 200 with the stream description of its own room,
// publish key included; the room goes on the air under the given title and
// topic (1 to 4).
class GoLiveApi {
public:
    static constexpr const char* kGoLivePath = "Api/Livecategory/getVideosStatu";
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;

    // The store must outlive the server.
    static void install(ApiServer& server, SampleData& data);
};

} // namespace standin
