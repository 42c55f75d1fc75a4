#pragma once

#include "content/home/KTPlayModel.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace kit {
class VectorImage;
class ViewController;
}

// The road from a room tile to the viewer screen, shared by every room
// list: asks for the room's stream description and presents the viewer
// modally over the list screen, with the reply's follow state, host name
// and host picture. A refused room is silent; a transport failure says
// "请求数据失败".
//
// One room at a time: a tap while a room request runs or while a viewer is
// up opens nothing, so no second viewer lands over the first. The opener is
// a child of its screen; a reply after the screen has gone is dropped.
class KTRoomOpener : public QObject {
    Q_OBJECT
public:
    explicit KTRoomOpener(kit::ViewController* screen);

    // Fillers (tiles without a broadcast key) open nothing.
    void open(const KTPlayModel& model);
    bool isOpening() const { return opening_; }

private:
    QPointer<kit::ViewController> screen_;
    bool opening_ = false;
    // The room's cover, drawing while the room is asked for; held until the
    // room has taken it.
    std::shared_ptr<kit::VectorImage> cover_;
};
