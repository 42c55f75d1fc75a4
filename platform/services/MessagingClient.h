#pragma once

#include "platform/services/MessageStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kit {

class Timer;
class XmppLink;
struct XmppEvent;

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

// An instant-messaging client over XMPP (libstrophe), driven from the Qt
// event loop on the main thread: nothing blocks and no thread is made. One
// user logs in with a user name and password; messages to and from other
// users of the same domain are kept per account and peer (a MessageStore).
// Messages stored by the server while the user was away arrive after login.
// When the server drops the connection the client reconnects with back-off
// (1 s doubling to 30 s; the delay only starts again from 1 s once a
// connection has stayed up for a while, so a server that closes every login
// at once is not hammered); a message written meanwhile waits and goes out
// once the connection is back. A message counts as sent only once the server
// has answered a ping sent after it, so a drop in between sends it again, but
// only once: a message that was the first unanswered one when two
// connections ended fails rather than closing every new connection in turn.
//
// A login that gets no answer within the login timeout, and a connection
// whose pings (one after each message, one every keep-alive interval) go
// unanswered for the answer timeout, end: what was waiting shows as not sent
// and the client tries again. Text longer than one stanza the server takes
// is refused before anything is sent.
//
// The client is the session; its link to the server (XmppLink) hands over
// what the server sent only once libstrophe's step is over. The signals are
// queued as the session changes and emitted in order once it is done with
// the change, never while it walks its own lists: a slot may send, log in or
// out, or delete the client.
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
    void setConsoleLog(bool on);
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
    // the earlier one out. Credentials stay in memory only. The user's
    // conversations (those kept from an earlier login among them) are the
    // ones the client shows from then on, also when the login fails.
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
    // The messages of the user last asked to log in with `peer` (user names
    // compare without case, as the server folds them).
    QList<MessagingMessage> conversation(const QString& peer) const { return store_.conversation(account_, peer); }

    State state() const { return state_; }
    QString user() const { return user_; }
    bool isLoggedIn() const { return state_ == State::Connected; }
    std::optional<MessagingError> lastError() const { return lastError_; }
    // Whether a socket, or a pump, retry timer or name lookup is alive (tests).
    bool hasSocket() const;
    bool hasTimers() const;

    // A user name the client accepts: letters, digits, '.', '_', '-'.
    static bool isValidUserName(const QString& name);

signals:
    void stateChanged(kit::MessagingClient::State state);
    void messageAdded(const kit::MessagingMessage& message);
    void messageChanged(const kit::MessagingMessage& message);

private:
    void endLogin(); // logout() without handing out its signals
    void connectNow();
    void connectionLost(bool wasEstablished);
    void connectionTimedOut(const QString& what);
    int sendPing(); // answers the ping's number
    void armAnswerTimer();
    void blameFirstUnanswered();
    void stopLinkTimers();
    void dropConnection();
    void setState(State state);
    void finishLogin(std::optional<MessagingError> error);
    void failLogin(MessagingError error);
    void scheduleReconnect();
    void transmitPending();
    void transmit(const MessagingMessage& message);
    void failPending();
    void setStatus(const QString& id, MessagingMessage::Status to, QList<MessagingMessage::Status> from = {});
    void log(const QString& line) const;

    // What the link hands over, once libstrophe's step is over.
    void linkEvent(const XmppEvent& event);
    void linkConnected();
    void linkDisconnected(const XmppEvent& event);
    void messageStanza(const XmppEvent& event);
    void ackStanza(const XmppEvent& event);
    bool fromServer(const QString& from) const;

    void addMessage(const MessagingMessage& message);
    // Emits the signals queued so far, in order; one started from a slot
    // leaves the rest to the one under way. Nothing of the client is
    // touched after it: a slot may delete the client.
    void deliver();

    QString host_ = QStringLiteral("127.0.0.1");
    int port_ = 5222;
    QString domain_ = QStringLiteral("localhost");
    QString resource_;
    bool consoleLog_ = false;

    QString user_;
    QString password_;
    QString account_; // whose conversations are shown: the user last asked to log in, in lower case
    State state_ = State::LoggedOut;
    bool active_ = true;
    std::optional<MessagingError> lastError_;
    struct Waiter {
        Done done;
        QPointer<QObject> context;
        bool hasContext;
    };
    QList<Waiter> waiters_;

    std::unique_ptr<XmppLink> link_;
    QPointer<Timer> retryTimer_;
    QPointer<Timer> loginTimer_;  // the login under way must end before it fires
    QPointer<Timer> stableTimer_; // resets the back-off once the connection has lasted
    QPointer<Timer> keepAliveTimer_;
    QPointer<Timer> answerTimer_; // the oldest unanswered ping must be answered before it fires
    int answeredAck_ = 0;         // the last ping the server answered
    int maxStanzaBytes_ = kDefaultMaxStanzaBytes;
    bool requireTls_ = true;
    QString caFile_;
    double loginTimeout_ = kLoginTimeout;
    double answerTimeout_ = kAnswerTimeout;
    double retryDelay_ = 0;

    MessageStore store_;
    QList<QString> pendingIds_; // outgoing, not yet taken by the server, in order
    QHash<QString, int> ackOf_; // message id -> ping number that confirms it
    QHash<QString, int> drops_; // message id -> connections it was the first unanswered one on
    int nextAck_ = 0;
    int nextId_ = 0;

    // Signals waiting to be emitted.
    struct Signal {
        enum class Kind { State, Added, Changed } kind;
        State state = State::LoggedOut;
        MessagingMessage message;
    };
    QList<Signal> outbox_;
    bool delivering_ = false;
};

} // namespace kit
