#pragma once

namespace standin {

class ApiServer;
class LoginThrottle;
class SampleData;
class SmsGateway;
class SocialIdentities;

// The account routes around the password: registration
// ("Api/Account/register", a new phone number with a nickname), recovery
// ("Api/Account/callpwd/", a new password for a known number), change
// ("Api/User/updatepwd/", the old password checked) and the social login
// ("Api/Account/otherlogin", an account per platform identity). Passwords
// arrive as MD5 digests and are kept salted and hashed again; none is logged.
//
// Registration, recovery and change carry the proof that the user holds the
// number: "smscode", the code the SMS gateway last sent to that number,
// unexpired and used once (SmsGateway::checkCode): for a registration the
// number it names ("username"), for a recovery "phone", and for a change
// the account's own number, whatever "phone" the request names, so that a
// code sent to some other number the caller holds proves nothing. Numbers
// count by their one form (PhoneNumber::canonical); one in any other form is
// refused. A wrong old password counts toward the same lock as a wrong
// login (LoginThrottle), and a locked-out client changes no password.
//
// The social login carries "platformtoken", the access token of the
// platform's login, and succeeds only for an identity that the local
// identity layer vouches for (SocialIdentities).
//
// Replies: 200 done; 300 refused (no or a wrong code, a locked-out client or
// number, a number or nickname already registered, an unknown number, a
// wrong old password, an identity nobody vouches for, missing or malformed
// fields); 401 an unknown or expired token where one is required.
class RegisterApi {
public:
    static constexpr const char* kRegisterPath = "Api/Account/register";
    static constexpr const char* kRecoverPath = "Api/Account/callpwd/";
    static constexpr const char* kChangePath = "Api/User/updatepwd/";
    static constexpr const char* kSocialPath = "Api/Account/otherlogin";
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;

    static void install(ApiServer& server, SampleData& data, SmsGateway& sms, LoginThrottle& throttle,
                        const SocialIdentities& identities);
};

} // namespace standin
