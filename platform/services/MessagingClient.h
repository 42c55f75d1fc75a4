#pragma once

#include "platform/core/time/Date.h"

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

// libstrophe's handles, as its own header names them.
typedef struct _xmpp_ctx_t xmpp_ctx_t;
typedef struct _xmpp_log_t xmpp_log_t;
typedef struct _xmpp_stanza_t xmpp_stanza_t;

namespace kit {

class Timer;

// Why a login did not work.
struct MessagingError {
    enum Code {
        NotRegistered,      // the client was not started
        InvalidCredentials, // no user name or password, or one the server cannot take
        Refused,            // the server refused the login
        Unreachable,        // no connection to the server, or it stopped answering (the client keeps trying)
        Insecure,           // no TLS where it is required, an untrusted certificate, or a login only in the clear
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
    Date time; // when it was written (the server's stamp for stored messages)
    bool outgoing = false;
    Status status = Status::Received;
};

// An instant-messaging client over XMPP (libstrophe), driven from the Qt
// event loop on the main thread: nothing blocks and no thread is made. One
// user logs in with a user name and password; messages to and from other
// users of the same domain are kept per peer. Messages stored by the server
// while the user was away arrive after login. When the server drops the
// connection the client reconnects with back-off (1 s doubling to 30 s; the
// delay only starts again from 1 s once a connection has stayed up for a
// while, so a server that closes every login at once is not hammered); a
// message written meanwhile waits and goes out once the connection is back.
// A message counts as sent only once the server has answered a ping sent
// after it, so a drop in between sends it again, but only once: a message
// that was the first unanswered one when two connections ended fails rather
// than closing every new connection in turn.
//
// A login that gets no answer within the login timeout, and a connection
// whose pings (one after each message, one every keep-alive interval) go
// unanswered for the answer timeout, end: what was waiting shows as not sent
// and the client tries again. Text longer than one stanza the server takes
// is refused before anything is sent.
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
    // A connection up this long counts as working: the back-off starts over.
    static constexpr double kStableAfter = 20.0;
    static constexpr double kLoginTimeout = 30.0;
    static constexpr double kKeepAliveInterval = 60.0;
    static constexpr double kAnswerTimeout = 30.0;
    // The largest stanza the server takes (prosody's c2s default is 256 KiB).
    static constexpr int kDefaultMaxStanzaBytes = 256 * 1024;
    // Connections a message may be the first unanswered one on before it fails.
    static constexpr int kMaxDropsPerMessage = 2;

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
    // The largest stanza the server takes, in bytes.
    void setMaxStanzaBytes(int bytes) { maxStanzaBytes_ = bytes; }
    int maxStanzaBytes() const { return maxStanzaBytes_; }
    // Whether `text` to `peer` fits in one stanza the server takes.
    bool fitsInOneMessage(const QString& peer, const QString& text) const;
    // Seconds a login may take, and seconds a ping may go unanswered.
    void setTimeouts(double login, double answer);
    // TLS is required unless switched off for a server that cannot give it
    // (then the login must be SCRAM); `caFile` holds the certificate(s) the
    // server's must come from (empty: the system's).
    void setSecurity(bool requireTls, const QString& caFile);
    // Stanzas from the server dropped for nesting too deep or being too large (tests).
    int droppedStanzas() const;
    // The deepest nesting a stanza from the server may have.
    static constexpr int kMaxInboundDepth = 32;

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

    // Sends `text` to `peer`; answers the message's id. Without a login, or
    // when the text does not fit in one stanza, the message is kept as
    // failed and nothing is sent; while the connection is down it waits.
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
    // libstrophe's context, made (the library loaded) on the first connect.
    bool makeContext();
    void connectionLost(bool wasEstablished);
    void connectionTimedOut(const QString& what);
    int sendPing(); // answers the ping's number
    void blameFirstUnanswered();
    void stopLinkTimers();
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
    void messageStanza(xmpp_stanza_t* stanza);
    void ackStanza(xmpp_stanza_t* stanza);
    bool fromServer(const char* from) const;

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

    xmpp_ctx_t* ctx_ = nullptr;
    std::unique_ptr<xmpp_log_t> logger_;
    bool inRun_ = false;     // inside libstrophe's event step
    std::unique_ptr<Link> link_;
    QList<Link*> dead_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* pumpTimer_ = nullptr;
    bool pumpPosted_ = false;
    QPointer<Timer> retryTimer_;
    QPointer<Timer> loginTimer_;  // the login under way must end before it fires
    QPointer<Timer> stableTimer_; // resets the back-off once the connection has lasted
    QPointer<Timer> keepAliveTimer_;
    QPointer<Timer> answerTimer_; // the oldest unanswered ping must be answered before it fires
    int answeredAck_ = 0;         // the last ping the server answered
    int maxStanzaBytes_ = kDefaultMaxStanzaBytes;
    bool requireTls_ = true;
    QString caFile_;
    int droppedStanzas_ = 0; // by links already released
    double loginTimeout_ = kLoginTimeout;
    double answerTimeout_ = kAnswerTimeout;
    int lookupId_ = -1; // a name lookup of the server's host under way
    // Whether host is an IPv4 or IPv6 address rather than a name.
    static bool isAddress(const QString& host);
    // The name's address (IPv4 where it has one) as text; empty when unknown.
    // Blocks: called on a worker thread.
    static QString lookUp(const QByteArray& host);
    double retryDelay_ = 0;

    QHash<QString, QList<MessagingMessage>> conversations_;
    QList<QString> pendingIds_; // outgoing, not yet taken by the server, in order
    QHash<QString, int> ackOf_; // message id -> ping number that confirms it
    QHash<QString, int> drops_; // message id -> connections it was the first unanswered one on
    int nextAck_ = 0;
    int nextId_ = 0;
};

} // namespace kit
