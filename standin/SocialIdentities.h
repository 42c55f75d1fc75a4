#pragma once

#include <QHash>
#include <QString>

namespace standin {

// What the stand-in's local identity layer vouches for: platform identities
// (the platform's user id with the access token its login handed out) that a
// social login may turn into an account. Nothing is vouched for unless a test
// or the demo says so, so the stand-in refuses every social login otherwise.
class SocialIdentities {
public:
    // The platform's login gave `platformToken` to the user `openid`.
    void vouch(const QString& openid, const QString& platformToken);
    void clear() { tokens_.clear(); }
    // Whether the identity layer gave this token to this user.
    bool vouchesFor(const QString& openid, const QString& platformToken) const;

private:
    QHash<QString, QString> tokens_; // openid -> token
};

} // namespace standin
