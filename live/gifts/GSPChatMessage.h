#pragma once

#include <QString>

// One received gift on its way from the room screen into the banner queue.
class GSPChatMessage {
public:
    QString senderName;
    QString text;
    QString senderChatID;
};
