#pragma once

#include <QString>

namespace standin {

class ApiServer;
class LoginThrottle;
class SampleData;

// The login routes of the API: password login ("Api/Account/login/", the
// password as its lower-case MD5; repeated wrong passwords lock out, for a
// while, the client that sends them, see LoginThrottle) and the
// host-verification state asked before going live
// ("Api/Anchor/getaccedstatus"). The store and the throttle must outlive the
// server.
class AccountApi {
public:
    static constexpr const char* kLoginPath = "Api/Account/login/";
    static constexpr const char* kHostStatusPath = "Api/Anchor/getaccedstatus";
    static constexpr int kCodeWrongLogin = -129;
    static constexpr int kCodeBadToken = 401;
    static constexpr int kCodeRefused = 300;
    // The message to every try of a locked-out client.
    static QString tooManyTries() { return QStringLiteral("尝试次数过多，请稍后再试"); }

    // Verification states: 1 verified host, 2 not verified, 3 under review.
    static constexpr int kHostVerified = 1;
    static constexpr int kHostNotVerified = 2;

    static void install(ApiServer& server, SampleData& data, LoginThrottle& throttle);
};

} // namespace standin
