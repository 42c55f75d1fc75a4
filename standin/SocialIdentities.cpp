/*
 * Keeps one platform token per user id; a later vouch for the same id replaces the earlier token,
 * and only an exact non-empty match counts.
 */
#include "standin/SocialIdentities.h"

namespace standin {

void SocialIdentities::vouch(const QString& openid, const QString& platformToken)
{
    tokens_.insert(openid, platformToken);
}

bool SocialIdentities::vouchesFor(const QString& openid, const QString& platformToken) const
{
    // An empty id or token is refused even if one was vouched for.
    if (openid.isEmpty() || platformToken.isEmpty())
        return false;
    const auto it = tokens_.constFind(openid);
    return it != tokens_.constEnd() && *it == platformToken;
}

} // namespace standin
