#pragma once

#include <QString>

namespace kit {

class ChatViewController;

// What the owner of a chat screen may tell it; every question is optional and
// the screen's defaults apply to those not answered.
class ChatViewDataSource {
public:
    virtual ~ChatViewDataSource() = default;
    // The name shown for a user in the screen's strip (default: none).
    virtual QString chatViewDisplayName(ChatViewController*, const QString& user) { Q_UNUSED(user); return {}; }
    // The longest text shown of one message (default kMaxShownLength).
    virtual int chatViewMaxShownLength(ChatViewController*) { return -1; }
};

} // namespace kit
