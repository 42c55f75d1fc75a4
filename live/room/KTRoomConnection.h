#pragma once

#include "platform/net/WebSocketClient.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kit {
class Timer;
}

class KTRoomConnection;

// Which side of the room a connection speaks for: the two screens read the
// room's messages by the same rules but react to different sets of them.
enum class KTRoomRole { Viewer, Broadcaster };

// What a screen does with a message, as the room's rules decide it.
enum class KTRoomReaction {
    None,                    // nothing (unknown type, or a code the side ignores)
    Admitted,                // first admitting login reply: webcastid is set; start the room
    NoAnchor,                // viewer: the room has no broadcast running
    LoginRefused,            // broadcaster: the room did not let the host in (codes 1, 2, 3, 5, 44)
    RoomLost,                // broadcaster: the same codes after the host was in (a re-login refused)
    Audience,                // show personText() as the audience count
    ChatLine,                // a chat line for the list ("nickname", "content", "gradeid")
    Heart,                   // float one heart
    GiftReceived,            // a gift relayed to the room ("code" is exactly "11")
    RedPacketAnnounced,      // a new red packet ("result" is its id)
    RedPacketOpened,         // answer to a grab ("money", "fhb")
    RedPacketMissed,         // the packet was gone before this grab
    RedPacketGrabRefused,    // the grab was refused: remove the packet shown, then show text()
    RedPacketReceivers,      // "redinfo" and "fhbheadimg"
    BroadcastEnded,          // viewer: the host has ended ("zhuboout"); the connection is closed
    CloseAnswered,           // broadcaster: answer to "close" ("person", "veltoramoney"); closed
    ErrorMessage,            // show text() as an error message
    Alert,                   // alert titled alertTitle() with text() and the one action "返回"
};

// One message from the room server, read by the room's rules.
struct KTRoomMessage {
    QJsonObject body;
    QString type;
    qint64 code = 0;           // integer value of "code"; missing or not numeric reads 0
    bool codeIsText11 = false; // "code" is exactly the text "11"
    KTRoomReaction reaction = KTRoomReaction::None;
    QString text;              // for ErrorMessage, Alert and RedPacketGrabRefused

    // "person": compared as an integer, shown as the text it came as.
    qint64 person() const;
    QString personText() const;
    static QString alertTitle() { return QStringLiteral("温馨提示"); }
    static QString alertAction() { return QStringLiteral("返回"); }
};

// The alert a screen shows when the connection keeps dropping. The screen
// shows it as it stands and hands the chosen action back to
// KTRoomConnection::answerReconnectAlert.
struct KTRoomAlert {
    enum class Style { Default, Cancel };
    enum class Choice { Leave, Retry };
    struct Action {
        QString title;
        Style style;
        Choice choice;
    };
    QString title;
    QString message;
    QList<Action> actions;

    static KTRoomAlert reconnect();
};

// What a room connection tells its screen, always on the main thread.
class KTRoomConnectionDelegate {
public:
    virtual ~KTRoomConnectionDelegate() = default;
    virtual void roomConnectionDidReceiveMessage(KTRoomConnection* connection, const KTRoomMessage& message) {}
    // Viewer: a message carried a "person" above 0 (before its own reaction).
    virtual void roomConnectionAudienceDidChange(KTRoomConnection* connection, const QString& person) {}
    virtual void roomConnectionShouldShowReconnectAlert(KTRoomConnection* connection, const KTRoomAlert& alert) {}
    // The user chose to leave the room in the reconnect alert; the connection
    // is already closed.
    virtual void roomConnectionShouldLeave(KTRoomConnection* connection) {}
    virtual void roomConnectionDidConnect(KTRoomConnection* connection) {}
    virtual void roomConnectionDidDisconnect(KTRoomConnection* connection, const QString& error) {}
};

// The one connection of a room screen to the room server: it logs in on every
// connect, answers the server's keep-alive, reads each message by the room's
// rules and tells the screen what to do with it, writes the screen's messages
// as pretty-printed JSON in one binary frame each, and reconnects after drops:
// three times by itself, 2 s after each drop, then by asking the user.
//
// A close made on purpose (leaving, the end of the broadcast) never
// reconnects, and nothing reconnects once the screen (the delegate) is gone.
//
// How a screen uses it: make it in its view's load with the account's token
// and the room id, as a child of the screen, set itself as delegate and call
// connectToRoom(); act on each message's reaction; show the reconnect alert
// it asks for and hand the choice back; call close() when it leaves. The
// room's first admitting login reply is reported as Admitted (once per
// connection object, also when the connection dropped before it came);
// later admitting replies are not reported. A "zhuboout" (viewer) or the
// answer to "close" (broadcaster) closes the connection before it is
// reported. The send operations answer false when nothing went out, so a
// screen can keep what the user typed.
//
// Room traffic is applied at most once a frame: what the socket hands over
// waits in arrival order and is read and told to the screen at the next tick
// of the frame clock, one delegate call a message, so a flood of chat lines
// and hearts costs the screen one round of work per frame rather than one
// per message. A drop first applies what came before it.
class KTRoomConnection : public QObject, public kit::WebSocketListener {
    Q_OBJECT
public:
    KTRoomConnection(KTRoomRole role, const QString& token, const QString& roomid, QObject* parent = nullptr);
    // For a room server at another address (tests).
    KTRoomConnection(KTRoomRole role, const QString& token, const QString& roomid, const QUrl& url,
                     QObject* parent = nullptr);
    ~KTRoomConnection() override;

    // "ws://<room host>:<room port>" from the configuration, empty path.
    static QUrl roomServerUrl();
    static QStringList subprotocols() { return {QStringLiteral("chat"), QStringLiteral("superchat")}; }

    // Held weakly; the delegate must be a QObject.
    void setDelegate(KTRoomConnectionDelegate* delegate);
    KTRoomConnectionDelegate* delegate() const;

    KTRoomRole role() const { return role_; }
    QString token() const { return token_; }
    QString roomid() const { return roomid_; }

    void connectToRoom();
    // A close made on purpose: cancels a pending reconnect and never reconnects.
    void close();
    bool isClosedOnPurpose() const { return closedOnPurpose_; }
    void answerReconnectAlert(KTRoomAlert::Choice choice);
    bool isReconnectPending() const;
    bool isReconnectAlertUp() const { return alertUp_; }
    // Dropped and trying to come back by itself, the user not asked yet:
    // from an unplanned drop until it connects again or asks.
    bool isReconnecting() const { return down_ && !alertUp_; }

    kit::WebSocketClient* socket() const { return socket_; }
    // The running broadcast's id, as the admitting login reply carried it
    // (text or number); undefined before.
    QJsonValue webcastid() const { return webcastid_; }
    bool hasWebcastid() const;
    bool wedSocketStatus() const { return wedSocketStatus_; } // has dropped at least once
    int reconnectWebSocket() const { return reconnectWebSocket_; }
    bool isAdmitted() const { return admitted_; }

    // Writing. Each answers whether the message went out; nothing is written
    // (and false answered) while the connection is down, or when a message
    // that needs the broadcast id is asked for before there is one.
    bool send(const QJsonObject& message);
    bool sendLogin();
    bool sendPing();
    bool sendChat(const QString& content);
    bool sendHeart();
    bool sendGifts(const QString& touserid, const QString& giftid, const QString& giftprice, const QString& giftname);
    bool sendRedPacket(const QString& amount, const QString& num);
    bool getRedPacket(const QString& redpacketid);
    bool redPacketDetail(const QString& redpacketid);
    bool sendClose(const QString& roomid);

    // The bytes of one client frame: the message as pretty-printed UTF-8 JSON.
    static QByteArray frameData(const QJsonObject& message);
    // Reads one text frame: false for a frame that is not a JSON object.
    // The reaction is left for the connection to decide.
    static bool parse(const QString& text, KTRoomMessage* message);
    // The reaction of a side to a message, by type and code. `admitted`: an
    // admitting login reply has already been taken.
    static void decide(KTRoomRole role, bool admitted, KTRoomMessage* message);

    // kit::WebSocketListener
    void webSocketDidConnect(kit::WebSocketClient* client) override;
    void webSocketDidDisconnect(kit::WebSocketClient* client, const QString& error) override;
    void webSocketDidReceiveText(kit::WebSocketClient* client, const QString& text) override;
    void webSocketDidReceiveTexts(kit::WebSocketClient* client, const QStringList& texts) override;

    // Messages received and waiting for the next frame.
    int queuedCount() const { return int(inbox_.size()); }

private:
    bool sendWithWebcastid(QJsonObject message);
    void enqueue(const QStringList& texts);
    // Applies every queued message in order; false if the connection went
    // away while the screen heard of one.
    bool applyQueued();
    // Reads one message and tells the screen; false if the connection went away.
    bool apply(const QString& text);

    KTRoomRole role_;
    QString token_;
    QString roomid_;
    kit::WebSocketClient* socket_;
    QPointer<QObject> delegateObject_;
    KTRoomConnectionDelegate* delegate_ = nullptr;
    QJsonValue webcastid_{QJsonValue::Undefined};
    bool wedSocketStatus_ = false;
    int reconnectWebSocket_ = 0;
    bool admitted_ = false;
    bool closedOnPurpose_ = false;
    bool alertUp_ = false;
    bool down_ = false;
    QPointer<kit::Timer> pendingReconnect_;
    QStringList inbox_;
    bool frameRequested_ = false;
};
