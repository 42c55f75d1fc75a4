#pragma once

#include "live/room/KTDetail.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class KTRoomConnection;
struct KTRoomMessage;

namespace kit {
class TableViewCell;
class Timer;
struct IndexPath;
}

// The red packets of a live room as both room screens show them: the packet
// the room announces (one at a time), its grab with the half-turn of the
// button, the missed picture, the result card after a grab and the card of
// receivers with its own table. It is a child of its screen; the room server
// decides who gets what, the part only asks and shows.
//
// A grab waits for its answer for at most kGrabAnswerWait seconds, and not
// past a drop of the connection: then the packet turns back with its close
// button and its grab button working again, so it can always be closed and
// a later packet can show.
//
// The room answers grabs in the order they were sent, on the connection
// they were sent on, and an answer does not name its packet: each answer
// goes to the packet of the oldest grab still unanswered. An answer that
// comes late, for a packet no longer on screen, changes nothing; once a
// grab of the packet on screen has won, later answers for it change nothing
// either; and a card closes only its own packet.
class KTRoomRedPackets : public QObject, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kCardSide = 288;
    static constexpr double kGrabAnswerWait = 10.0;

    struct Style {
        // The amount of a grab's reply as the result card shows it, and the
        // unit after it.
        std::function<QString(const QJsonValue& money)> amountText;
        QString unit;
        // "查看大家的手气" asks once per card (it is disabled after a tap).
        bool lookOnce = false;
    };

    // The cards go into screenView.
    KTRoomRedPackets(kit::View* screenView, const Style& style, QObject* parent);
    ~KTRoomRedPackets() override;

    // The room connection to ask through; null while the screen no longer
    // talks to the room (nothing is asked then, and no late card shows).
    void setConnection(std::function<KTRoomConnection*()> connection) { connection_ = std::move(connection); }

    // Takes in the room's red-packet messages; false for any other message.
    bool handle(const KTRoomMessage& message);

    // State.
    int IsXianshi() const { return IsXianshi_; }
    QJsonObject dict1() const { return dict1_; }
    kit::View* container() const { return container_; }
    kit::Button* grabButton() const { return grab_; }
    kit::Button* Guanbi() const { return Guanbi_; }
    kit::ImageView* imageView() const { return imageView_; }
    kit::ImageView* imageView2() const { return imageView2_; }
    kit::TableView* tableview2() const { return tableview2_; }
    QJsonObject dictionary2() const { return dictionary2_; }
    const QList<KTDetail>& array2() const { return array2_; }

    // Operations.
    void xianshiHongBao(const QJsonObject& announcement);
    void qiang();
    void tuichu();
    void grabRefused(); // the room refused the grab: the packet goes
    // The room connection dropped: a grab waiting for its answer gives up.
    void connectionDropped();
    // A grab has been sent and its answer is awaited.
    bool isGrabPending() const;
    // Grabs sent on the current connection and not answered yet.
    int unansweredGrabs() const { return int(unanswered_.size()); }
    void Fail();
    void shanchu();
    void xianshi(const QJsonObject& reply);
    void yichu();
    void look(kit::Button* sender);
    void detail(const QJsonObject& reply);
    void yichuxiangqing();

    // Takes a view off the screen and lets it go once the current event is
    // over (it may be the very button that is reporting).
    static void discard(kit::View* view);

    // kit::TableViewDataSource, kit::TableViewDelegate (the receivers table)
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double estimatedHeightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

private:
    KTRoomConnection* room() const { return connection_ ? connection_() : nullptr; }
    void showResultCard(const QJsonObject& reply);
    // The packet on screen that a grab answer is for, or 0 when the answer
    // is for a packet no longer shown.
    quint64 packetAnswered();
    // Takes one grab answer in.
    void grabAnswered(const KTRoomMessage& message);
    // Ends the wait for a grab's answer (an answer came, or the packet went).
    void stopGrabWait();
    // No answer will come: the packet is as it was before the grab.
    void grabUnanswered();

    QPointer<kit::View> screenView_;
    Style style_;
    std::function<KTRoomConnection*()> connection_;

    int IsXianshi_ = 0;
    QJsonObject dict1_;
    // The packet on screen (0: none), numbered as shown; whether one of its
    // grabs has won; the packets of the grabs still unanswered, oldest first.
    quint64 shown_ = 0;
    quint64 lastShown_ = 0;
    bool won_ = false;
    QList<quint64> unanswered_;
    QPointer<kit::View> container_;
    QPointer<kit::Button> grab_, Guanbi_;
    QPointer<kit::Timer> grabWait_;
    QPointer<kit::ImageView> imageView_, imageView2_;
    QPointer<kit::TableView> tableview2_;
    QJsonObject dictionary2_;
    QList<KTDetail> array2_;
};
