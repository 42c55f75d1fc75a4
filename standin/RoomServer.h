#pragma once

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include "platform/core/time/TimePoint.h"

class QWebSocket;
class QWebSocketServer;

namespace kit {
class Timer;
}

// The stand-in room server: the room WebSocket service on one port.
//
// Every connection is bound to the account of the token it logs in with.
// Viewers are admitted only to live rooms; the room's host logging in opens
// its broadcast. Chat lines, hearts and gifts go to the whole room, the
// sender included, with code "11"; audience changes go out as login code
// "11". Gifts are priced here by gift id, paid from the sender's balance and
// credited to the room's host (what the host's summary reports as received);
// red packets are split here and each user grabs at most once. A "ping" goes
// to every connection on an interval, and a connection that has not answered
// the previous one by the next is dropped. The host's "close" ends the
// broadcast: the host gets the figures and the viewers "zhuboout".
//
// Tests script it (force a reply code, delay replies, drop on a message, send
// any frame, drop connections) and read every frame it received.
class RoomServer : public QObject {
    Q_OBJECT
public:
    // What the server needs to know of an account.
    struct Account {
        QString userId;
        QString nickname;
        QString headimg;
        QString level;   // "gradeid"
        int type = 1;    // 1 guest, 2 full user, 3 social login without a phone
        double balance = 0; // diamonds
    };
    using AccountLookup = std::function<std::optional<Account>(const QString& token)>;
    // Why the server changes an account's diamond balance.
    enum class Change { GiftSent, GiftReceived, RedPacketSent, RedPacketGrabbed };
    // Told whenever the server changes an account's diamond balance.
    using BalanceHook = std::function<void(const QString& token, double balance, Change why)>;

    struct Room {
        QString hostToken;
        bool live = false;
        QJsonValue webcastid; // sent as it is (text or number)
    };

    struct Frame {
        int connection = 0;
        bool binary = false;
        QByteArray data;
        QJsonObject object;   // empty unless the frame held a JSON object
        bool isObject = false;
        QString type() const { return object.value("type").toString(); }
    };

    struct ConnectionInfo {
        int id = 0;
        QByteArray offeredSubprotocols; // the handshake's Sec-WebSocket-Protocol, as sent
        QString chosenSubprotocol;
        QString token;  // after a successful login
        QString roomid;
        bool host = false;
        bool open = false;
    };

    // What one connection may send, as a real room server allows: hearts and
    // chat lines beyond their rates are dropped (not relayed to the room), and
    // a message larger than kMaxMessageBytes closes the connection.
    static constexpr double kHeartsPerSecond = 10, kHeartBurst = 20;
    static constexpr double kChatsPerSecond = 5, kChatBurst = 10;
    static constexpr quint64 kMaxMessageBytes = 64 * 1024;

    // Whether the per-connection rates above apply (default on). Load
    // benchmarks switch them off to flood a room from one connection.
    void setRateLimited(bool limited) { rateLimited_ = limited; }
    bool isRateLimited() const { return rateLimited_; }

    explicit RoomServer(QObject* parent = nullptr);
    ~RoomServer() override;

    // Port 0 takes a free port. errorString() says why listening failed.
    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    QString errorString() const;
    quint16 port() const;
    QUrl url() const;
    void close();

    void setAccountLookup(AccountLookup lookup) { lookup_ = std::move(lookup); }
    void setBalanceHook(BalanceHook hook) { balanceHook_ = std::move(hook); }
    // Whether a token's account is the host of a room. Without it, the host
    // is the room's hostToken.
    using HostCheck = std::function<bool(const QString& token, const QString& roomid)>;
    void setHostCheck(HostCheck check) { hostCheck_ = std::move(check); }
    // Rooms the server's own table lacks are looked up here on their first
    // login; from then on the server keeps their state.
    using RoomLookup = std::function<std::optional<Room>(const QString& roomid)>;
    void setRoomLookup(RoomLookup lookup) { roomLookup_ = std::move(lookup); }
    // The balance the server goes by: its own record once it has changed it
    // (when no hook takes the change), else the lookup's.
    double balanceOf(const QString& token) const;

    void setRoom(const QString& roomid, const Room& room);
    void removeRoom(const QString& roomid);
    std::optional<Room> room(const QString& roomid) const;
    // Viewers now in the room (distinct accounts).
    int audience(const QString& roomid) const;

    void setSensitiveWords(const QStringList& words) { sensitiveWords_ = words; }
    void setRandomSeed(quint32 seed) { random_.seed(seed); }

    // Keep-alive interval on the kit clock; 0 switches it off. Default 25 s.
    void setPingInterval(double seconds);
    double pingInterval() const { return pingInterval_; }

    // Scripting.
    // The next `times` messages of `type` (every one for -1) are answered to
    // the sender with only {"type", "code": code} and are not acted on. An
    // undefined code leaves "code" out.
    void forceCode(const QString& type, const QJsonValue& code, int times = -1);
    // Everything sent because of a message of `type` goes out `seconds` later.
    void setDelay(const QString& type, double seconds);
    // The next `times` messages of `type` drop their connection unanswered.
    void dropOn(const QString& type, int times = 1);
    // The next `times` messages of `type` get no answer and are not acted on.
    void ignore(const QString& type, int times = 1);
    void clearScripts();

    // Connection -1 means every open connection.
    void sendText(int connection, const QByteArray& text);
    void sendBinary(int connection, const QByteArray& data);
    // One text message split into frames of at most frameBytes.
    void sendTextInFrames(int connection, const QByteArray& text, quint64 frameBytes);
    void sendJson(int connection, const QJsonObject& message);
    void sendToRoom(const QString& roomid, const QJsonObject& message);
    void drop(int connection);
    void dropAll();

    QList<Frame> frames() const { return frames_; }
    QList<Frame> framesOfType(const QString& type) const;
    void clearFrames() { frames_.clear(); }
    QList<ConnectionInfo> connections() const;
    int openConnectionCount() const;

signals:
    void connectionOpened(int id);
    void connectionClosed(int id);
    void frameReceived(int connection);

private:
    // A token bucket: `rate` messages a second on average, `burst` at once.
    struct RateLimit {
        double tokens = -1; // full on first use
        kit::TimePoint last;
        bool take(double rate, double burst, kit::TimePoint now);
    };
    struct Connection {
        int id = 0;
        QPointer<QWebSocket> socket;
        QByteArray offered;
        QString token;
        QString roomid;
        bool host = false;
        bool awaitingPing = false;
        RateLimit hearts;
        RateLimit chats;
    };
    struct Script {
        enum Kind { Code, Drop, Ignore } kind;
        QJsonValue code;
        int times;
    };
    struct RedPacket {
        qint64 id = 0;
        QString roomid;
        QString senderToken;
        QString senderHeadimg;
        QString senderNickname;
        QList<qint64> shares; // hundredths of a diamond, still to grab
        struct Grab {
            QString token, nickname, headimg;
            qint64 amount;
        };
        QList<Grab> grabs;
    };
    struct Broadcast {
        QString hostToken;     // the token the host logged in with
        QSet<QString> viewers; // user ids seen during the broadcast
        double received = 0;   // diamonds from gifts, credited to the host as they come
    };

    void onNewConnection();
    void onFrame(int id, const QByteArray& data, bool binary);
    void onClosed(int id);
    void handle(Connection& c, const QJsonObject& m);
    void handleLogin(Connection& c, const QJsonObject& m);
    void handleChat(Connection& c, const QJsonObject& m);
    void handleHeart(Connection& c, const QJsonObject& m);
    void handleGifts(Connection& c, const QJsonObject& m);
    void handleSendRedPacket(Connection& c, const QJsonObject& m);
    void handleGetRedPacket(Connection& c, const QJsonObject& m);
    void handleRedPacketDetail(Connection& c, const QJsonObject& m);
    void handleClose(Connection& c, const QJsonObject& m);

    std::optional<Account> accountOf(const QString& token) const;
    void changeBalance(const QString& token, double balance, Change why);
    bool webcastMatches(const Connection& c, const QJsonObject& m) const;
    void reply(Connection& c, const QString& type, const QString& code, QJsonObject extra = {});
    void deliver(int connection, const QJsonObject& message);
    void deliverToRoom(const QString& roomid, const QJsonObject& message, bool viewersOnly = false);
    void announceAudience(const QString& roomid);
    void ping();
    Connection* find(int id);

    QWebSocketServer* server_ = nullptr;
    QHash<int, Connection> conns_;
    int nextId_ = 1;
    QHash<QString, Room> rooms_;
    QHash<QString, Broadcast> broadcasts_;
    QHash<QString, double> balances_;
    QHash<qint64, RedPacket> packets_;
    qint64 nextPacket_ = 1001;
    AccountLookup lookup_;
    BalanceHook balanceHook_;
    HostCheck hostCheck_;
    RoomLookup roomLookup_;
    QStringList sensitiveWords_{QStringLiteral("内幕消息"), QStringLiteral("稳赚不赔")};
    QRandomGenerator random_{20300101u};
    double pingInterval_ = 25.0;
    QPointer<kit::Timer> pingTimer_;
    QHash<QString, QList<Script>> scripts_;
    QHash<QString, double> delays_;
    double currentDelay_ = 0;
    QList<Frame> frames_;
    bool rateLimited_ = true;
};
