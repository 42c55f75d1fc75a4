#pragma once

#include "platform/ui/ViewController.h"

#include <QString>
#include <QUrl>

// The viewer screen of a live room, as the room lists open it: made with
// plain creation, given the play URL, the room id, the follow state ("0"
// not followed, "1" followed, "2" a guest), the host's nickname and head
// image, then presented modally.
class KTPlayController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTPlayController(QObject* parent = nullptr);

    QUrl url() const { return url_; }
    void setUrl(const QUrl& url) { url_ = url; }
    QString roomid() const { return roomid_; }
    void setRoomid(const QString& roomid) { roomid_ = roomid; }
    QString focus() const { return focus_; }
    void setFocus(const QString& focus) { focus_ = focus; }
    QString nickname() const { return nickname_; }
    void setNickname(const QString& nickname) { nickname_ = nickname; }
    QString headimage() const { return headimage_; }
    void setHeadimage(const QString& headimage) { headimage_ = headimage; }

protected:
    void viewDidLoad() override;

private:
    QUrl url_;
    QString roomid_;
    QString focus_;
    QString nickname_;
    QString headimage_;
};
