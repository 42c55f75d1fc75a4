#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

// libstrophe's handles, as its own header names them.
typedef struct _xmpp_ctx_t xmpp_ctx_t;
typedef struct _xmpp_conn_t xmpp_conn_t;
typedef struct _xmpp_log_t xmpp_log_t;
typedef struct _xmpp_stanza_t xmpp_stanza_t;

namespace kit {

// What a connection of the link reported: handed to the link's owner only
// once libstrophe's step is over, never from inside it.
struct XmppEvent {
    enum class Kind {
        Connected,    // logged in: the stream is open for stanzas
        Disconnected, // the connection ended (or never came about)
        Message,      // a message stanza
        IqResult,     // an iq stanza
    };
    Kind kind = Kind::Disconnected;

    // Disconnected.
    bool established = false; // it had logged in
    bool refused = false;     // the server took none of the library's login attempts
    bool insecure = false;    // no safe line to the server (no TLS where required, an untrusted certificate)
    int error = 0;            // the library's error number
    bool streamError = false;
    QString failureText; // why the line to the server ended, when it says

    // Message and IqResult: the stanza's attributes (null when absent).
    QString type;
    QString id;
    QString from;
    QString body;      // a message's body (null when it has none)
    QString delayStamp; // a stored message's delay stamp
};

// The messaging client's link to its server over libstrophe, driven from the
// Qt event loop on the main thread: the connection's socket wakes a
// QSocketNotifier, a timer serves libstrophe's own timers (20 ms while
// connecting, 100 ms once logged in), and libstrophe's step never waits.
// libstrophe talks to the server through a MessagingWire (TLS, and the gate
// in front of its parser). The library is opened, and its context made, when
// the link first opens.
//
// One connection at a time. What a connection reports during libstrophe's
// step is queued and handed to the owner's handler after the step returns,
// one event at a time, in order; events of a connection the owner has closed
// (or replaced by a new one) since are dropped. The handler may send, close,
// open, or delete the link. A connection is released outside libstrophe's
// calls only.
class XmppLink : public QObject {
    Q_OBJECT
public:
    struct Target {
        QString host; // an address or a name, looked up off the main thread
        int port = 0;
        QString domain;
        QString jid;
        QString password;
        bool requireTls = true;
        QString caFile;
        int maxDepth = 32;
        qsizetype maxStanzaBytes = 512 * 1024;
    };
    using Handler = std::function<void(const XmppEvent&)>;

    explicit XmppLink(Handler handler, QObject* parent = nullptr);
    ~XmppLink() override;

    // Opens a connection to `target` (a name is looked up first), closing one
    // that is open. Whatever comes of it arrives as events, a failure to start
    // as Disconnected.
    void open(const Target& target);
    // Ends the connection (or the lookup) under way; nothing of it is
    // handed out any more.
    void close();
    // A connection is under way or open.
    bool isOpen() const;
    bool isEstablished() const;

    // Stanzas on the open connection (nothing without one).
    void sendPresence();
    void sendMessage(const QString& to, const QString& id, const QString& body);
    void sendPing(const QString& to, const QString& id);

    // Stanzas from the server dropped for nesting too deep or being too large.
    int droppedStanzas() const;
    // Whether a socket, or a pump, name lookup or event hand-out is alive.
    bool hasSocket() const { return fd_ >= 0; }
    bool hasTimers() const;
    // Writes the library's warnings and errors (and what the link does) to the console.
    void setConsoleLog(bool on) { consoleLog_ = on; }

private:
    struct Connection;
    friend struct XmppLinkCallbacks;

    bool makeContext();
    void connectTo(const QString& address);
    void failToStart(quint64 serial, const QString& why);
    void queue(quint64 serial, XmppEvent event);
    void schedulePump();
    void pump();
    void handOut();
    void releaseDead();
    void log(const QString& line) const;

    // From libstrophe's handlers, inside its step.
    void connected(Connection* c);
    void disconnected(Connection* c, int error, bool streamError);
    void socketCreated(Connection* c, int fd);
    void stanza(Connection* c, XmppEvent::Kind kind, xmpp_stanza_t* stanza);
    void libraryReport(bool error, const QString& area, const QString& text);

    Handler handler_;
    bool consoleLog_ = false;
    xmpp_ctx_t* ctx_ = nullptr;
    std::unique_ptr<xmpp_log_t> logger_;
    bool inRun_ = false;      // inside libstrophe's step
    bool handingOut_ = false; // inside handOut()
    std::unique_ptr<Connection> current_;
    QList<Connection*> dead_; // released once outside libstrophe's calls
    quint64 serial_ = 0;      // the connection (or lookup) whose events are handed out; 0: none
    quint64 lastSerial_ = 0;
    bool lookingUp_ = false;
    Target target_; // the connection's, opened or looked up (its password only until the library has it)
    struct Queued {
        quint64 serial;
        XmppEvent event;
    };
    QList<Queued> events_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* pumpTimer_ = nullptr;
    bool pumpPosted_ = false;
    int droppedStanzas_ = 0; // by connections already released
};

} // namespace kit
