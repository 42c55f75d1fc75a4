#pragma once

#include <QString>

namespace standin {

// One live room of the sample data, with the stream its broadcasts go to.
//
// Pictures are paths under the stand-in's server ("static/room/1101.jpg");
// the routes turn them into absolute URLs. A room that is not live has no
// broadcast key: the lists leave it out, and where it is shown (the followed
// rooms) its tile cannot be opened.
struct SampleRoom {
    // The categories the room lists ask for by "type".
    enum Category { Stocks = 1, Futures = 2, PreciousMetals = 3, Life = 4 };

    QString roomid;
    QString roomcode;
    QString roomtitle;
    QString webcastkeyid;   // empty while the room has no broadcast
    QString createtime;     // "yyyy-MM-dd HH:mm:ss"
    QString picture;        // the room's tile picture, a server path
    QString hostNickname;
    QString hostAvatar;     // the host's avatar, a server path
    int category = Stocks;
    bool live = false;
    bool recommended = false; // on the hot list (while live)
    // The stream: played and published as <hub>/<streamTitle> on the RTMP host.
    QString hub = QStringLiteral("live");
    QString streamTitle;
    QString publishKey;
};

} // namespace standin
