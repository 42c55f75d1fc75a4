#pragma once

namespace standin {

class ApiServer;
class SampleData;

// The account routes of the API ("Api/User/..."), answering from the sample
// data. The store must outlive the server.
class UserApi {
public:
    static constexpr const char* kGuestTokenPath = "Api/User/accesstoken/username/userpwd/";

    static void install(ApiServer& server, SampleData& data);
};

} // namespace standin
