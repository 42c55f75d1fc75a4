#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace kit {

class Timer;

// Why a login did not work.
struct MessagingError {
    enum Code {
        NotRegistered,      // the client was not started
        InvalidCredentials, // no user name or password, or one the server cannot take
        Refused,            // the server refused the login
        Unreachable,        // no connection to the server (the client keeps trying)
    };
    Code code;
    QString description;
};

// One message of a one-to-one conversation.
struct MessagingMessage {
    enum class Status {
        Received, // from the peer
        Pending,  // written here, not yet taken by the server (queued while offline)
        Sent,     // taken by the server
        Failed,   // could not be sent (no login, refused, or the server bounced it)
    };
    QString id;
    QString peer; // the other side's user name, in lower case
    QString text; // plain text, as written
    double time = 0; // seconds since the epoch (kit clock; the server's stamp for stored messages)
    bool outgoing = false;
    Status status = Status::Received;
};

// An instant-messaging client over XMPP (libstrophe), driven from the Qt
// event loop on the main thread: nothing blocks and no thread is made. One
// user logs in with a user name and password; messages to and from other
// users of the same domain are kept per peer. Messages stored by the server
// while the user was away arrive after login. When the server drops the
// connection the client reconnects with back-off (1 s doubling to 30 s); a
// message written meanwhile waits and goes out once the connection is back.
// A message counts as sent only once the server has answered a ping sent
// after it, so a drop in between sends it again.
class MessagingClient : public QObject {
    Q_OBJECT
public:
    enum class State {
        LoggedOut,    // no login asked for
        Connecting,   // first connection of a login
        Connected,    // logged in and online
        Reconnecting, // connection lost; waiting to try again, or trying
        Suspended,    // the application is in the background: no connection
        Failed,       // the login was refused (or its credentials were unusable)
    };
    using Done = std::function<void(std::optional<MessagingError>)>;

    static constexpr double kFirstRetryDelay = 1.0;
    static constexpr double kMaxRetryDelay = 30.0;

    explicit MessagingClient(QObject* parent = nullptr);
    ~MessagingClient() override;

    // The server: address and port of its client service, and its domain.
    void setServer(const QString& host, int port, const QString& domain);
    QString host() const { return host_; }
    int port() const { return port_; }
    QString domain() const { return domain_; }
    // Writes connection changes (never a password or message text) to the console.
    void setConsoleLog(bool on) { consoleLog_ = on; }
    // Names this client's connection among the user's others (default: random).
    void setResource(const QString& resource) { resource_ = resource; }

    // Logs `user` in; `done` gets the first outcome (nothing on success) on
    // the main thread, unless `context` has gone by then. A login of the
    // user already logged in answers at once. Logging in another user logs
    // the earlier one out. Credentials stay in memory only.
    void login(const QString& user, const QString& password, Done done = {}, QObject* context = nullptr);
    // Ends the login and forgets the credentials; messages still waiting fail.
    void logout();

    // The application going to the background drops the connection (no
    // socket, no timer); the foreground brings it back.
    void setActive(bool active);
    bool isActive() const { return active_; }

    // Sends `text` to `peer`; answers the message's id. Without a login the
    // message is kept as failed; while the connection is down it waits.
    QString send(const QString& peer, const QString& text);
    // The messages with `peer` (user names compare without case, as the server folds them).
    QList<MessagingMessage> conversation(const QString& peer) const { return conversations_.value(peer.toLower()); }

    State state() const { return state_; }
    QString user() const { return user_; }
    bool isLoggedIn() const { return state_ == State::Connected; }
    std::optional<MessagingError> lastError() const { return lastError_; }
    // Whether a socket, or a pump, retry timer or name lookup is alive (tests).
    bool hasSocket() const { return fd_ >= 0; }
    bool hasTimers() const;

    // A report of libstrophe's (warnings and errors).
    void libraryReport(bool error, const QString& area, const QString& text);

    // A user name the client accepts: letters, digits, '.', '_', '-'.
    static bool isValidUserName(const QString& name);

signals:
    void stateChanged(kit::MessagingClient::State state);
    void messageAdded(const kit::MessagingMessage& message);
    void messageChanged(const kit::MessagingMessage& message);

private:
    struct Link;
    friend struct LinkCallbacks;

    void connectNow();
    void connectTo(const QString& address);
    void connectionLost(bool wasEstablished);
    void dropConnection();
    void setState(State state);
    void finishLogin(std::optional<MessagingError> error);
    void scheduleReconnect();
    void pump();
    void schedulePump();
    void releaseDeadLinks();
    void transmitPending();
    void transmit(MessagingMessage& message);
    void failPending();
    void log(const QString& line) const;

    // Called from libstrophe's handlers.
    void linkConnected(Link* link);
    void linkDisconnected(Link* link, int error, bool streamError);
    void socketCreated(Link* link, int fd);
    void messageStanza(void* stanza);
    void ackStanza(void* stanza);

    MessagingMessage* findMessage(const QString& id);
    void addMessage(const MessagingMessage& message);

    QString host_ = QStringLiteral("127.0.0.1");
    int port_ = 5222;
    QString domain_ = QStringLiteral("localhost");
    QString resource_;
    bool consoleLog_ = false;

    QString user_;
    QString password_;
    State state_ = State::LoggedOut;
    bool active_ = true;
    std::optional<MessagingError> lastError_;
    struct Waiter {
        Done done;
        QPointer<QObject> context;
        bool hasContext;
    };
    QList<Waiter> waiters_;

    void* ctx_ = nullptr;    // xmpp_ctx_t
    void* logger_ = nullptr; // xmpp_log_t
    bool inRun_ = false;     // inside libstrophe's event step
    std::unique_ptr<Link> link_;
    QList<Link*> dead_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* pumpTimer_ = nullptr;
    bool pumpPosted_ = false;
    QPointer<Timer> retryTimer_;
    int lookupId_ = -1; // a name lookup of the server's host under way
    double retryDelay_ = 0;

    QHash<QString, QList<MessagingMessage>> conversations_;
    QList<QString> pendingIds_; // outgoing, not yet taken by the server, in order
    QHash<QString, int> ackOf_; // message id -> ping number that confirms it
    int nextAck_ = 0;
    int nextId_ = 0;
};

} // namespace kit
