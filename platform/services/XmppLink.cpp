#include "platform/services/XmppLink.h"

#include "platform/core/time/Guard.h"
#include "platform/services/MessagingWire.h"
#include "platform/services/StropheLibrary.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace kit {

namespace {

const char* const kDelayNs = "urn:xmpp:delay";
const char* const kPingNs = "urn:xmpp:ping";
// How often the connection is served besides socket reports: libstrophe's
// own timers, a connect in progress, data left in a TLS buffer.
const int kPumpWhileConnectingMs = 20;
const int kPumpMs = 100;

// libstrophe's functions; only called once the context exists, which
// means the library is loaded.
const StropheLibrary::Functions& xmpp() { return *StropheLibrary::functions(); }

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Whether host is an IPv4 or IPv6 address rather than a name.
bool isAddress(const QString& host)
{
    const QByteArray bytes = host.toLatin1();
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, bytes.constData(), buffer) == 1 || ::inet_pton(AF_INET6, bytes.constData(), buffer) == 1;
}

// The name's address (IPv4 where it has one) as text; empty when unknown.
// Blocks: called on a worker thread.
QString lookUp(const QByteArray& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &list) != 0 || !list)
        return QString();
    const addrinfo* chosen = list;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
    }
    char address[INET6_ADDRSTRLEN] = {};
    const void* raw = chosen->ai_family == AF_INET
        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(chosen->ai_addr)->sin_addr)
        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(chosen->ai_addr)->sin6_addr);
    const bool ok = ::inet_ntop(chosen->ai_family, raw, address, sizeof(address)) != nullptr;
    ::freeaddrinfo(list);
    return ok ? QString::fromLatin1(address) : QString();
}

} // namespace

// One connection attempt. libstrophe reports to it until it is released.
struct XmppLink::Connection {
    XmppLink* link = nullptr; // null once released or the link has gone
    quint64 serial = 0;
    xmpp_conn_t* conn = nullptr;
    bool established = false;
    bool closing = false; // the owner closed it
    bool disconnected = false;
    bool authFailed = false;
    MessagingWire* wire = nullptr; // the line to the server libstrophe talks through
};

// libstrophe's handlers: each finds its connection and reports to its link.
struct XmppLinkCallbacks {
    static QHash<xmpp_conn_t*, XmppLink::Connection*>& connections()
    {
        static QHash<xmpp_conn_t*, XmppLink::Connection*> map;
        return map;
    }

    static void log(void* userdata, xmpp_log_level_t level, const char* area, const char* msg)
    {
        // Warnings and errors only; the debug output carries the raw stream
        // (SASL exchanges included) and is never written.
        auto* link = static_cast<XmppLink*>(userdata);
        if (level >= XMPP_LEVEL_WARN && link)
            link->libraryReport(level == XMPP_LEVEL_ERROR, text(area), text(msg));
    }

    static void onConnection(xmpp_conn_t*, xmpp_conn_event_t event, int error, xmpp_stream_error_t* streamError,
                             void* userdata)
    {
        auto* c = static_cast<XmppLink::Connection*>(userdata);
        if (!c->link)
            return;
        if (event == XMPP_CONN_CONNECT)
            c->link->connected(c);
        else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL)
            c->link->disconnected(c, error, streamError != nullptr);
    }

    static int onSocket(xmpp_conn_t* conn, void* sock)
    {
        const int result = xmpp().sockopt_cb_keepalive(conn, sock);
        XmppLink::Connection* c = connections().value(conn);
        if (c && c->link)
            c->link->socketCreated(c, *static_cast<int*>(sock));
        return result;
    }

    static int onMessage(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata)
    {
        auto* c = static_cast<XmppLink::Connection*>(userdata);
        if (c->link)
            c->link->stanza(c, XmppEvent::Kind::Message, stanza);
        return 1;
    }

    static int onIq(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata)
    {
        auto* c = static_cast<XmppLink::Connection*>(userdata);
        if (c->link)
            c->link->stanza(c, XmppEvent::Kind::IqResult, stanza);
        return 1;
    }
};

XmppLink::XmppLink(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler))
{
    pumpTimer_ = new QTimer(this);
    connect(pumpTimer_, &QTimer::timeout, this, &XmppLink::pump);
}

XmppLink::~XmppLink()
{
    events_.clear();
    if (current_)
        dead_.append(current_.release());
    delete notifier_;
    notifier_ = nullptr;
    for (Connection* c : std::as_const(dead_))
        c->link = nullptr;
    for (Connection* c : std::as_const(dead_)) {
        XmppLinkCallbacks::connections().remove(c->conn);
        xmpp().conn_release(c->conn);
        delete c->wire;
        delete c;
    }
    dead_.clear();
    if (ctx_)
        xmpp().ctx_free(ctx_);
}

bool XmppLink::makeContext()
{
    if (ctx_)
        return true;
    if (!StropheLibrary::functions())
        return false;
    logger_ = std::make_unique<xmpp_log_t>(xmpp_log_t{&XmppLinkCallbacks::log, this});
    ctx_ = xmpp().ctx_new(nullptr, logger_.get());
    return ctx_ != nullptr;
}

void XmppLink::log(const QString& line) const
{
    if (consoleLog_)
        qDebug().noquote() << "messaging:" << line;
}

void XmppLink::libraryReport(bool error, const QString& area, const QString& message)
{
    // The library's way of saying that the server took none of its login
    // attempts: the stream is ended next, and trying again would not help.
    if (error && current_ && (area == QLatin1String("auth") || message.contains(QLatin1String("authenticate"))))
        current_->authFailed = true;
    if (consoleLog_)
        qDebug().noquote() << "messaging:" << (error ? "error:" : "warning:") << message;
}

bool XmppLink::isOpen() const { return current_ != nullptr || lookingUp_; }

bool XmppLink::isEstablished() const { return current_ && current_->established; }

bool XmppLink::hasTimers() const { return pumpTimer_->isActive() || pumpPosted_ || lookingUp_; }

int XmppLink::droppedStanzas() const
{
    int n = droppedStanzas_;
    for (const Connection* c : dead_)
        if (c->wire)
            n += c->wire->droppedStanzas();
    if (current_ && current_->wire)
        n += current_->wire->droppedStanzas();
    return n;
}

void XmppLink::open(const Target& target)
{
    close();
    const quint64 serial = serial_ = ++lastSerial_;
    target_ = target;
    if (isAddress(target.host)) {
        connectTo(target.host);
        return;
    }
    // A name is looked up first, off the main thread: libstrophe's own
    // lookup would wait for the name server inside the event loop.
    lookingUp_ = true;
    auto found = guardOnMain(this, [this, serial](const QString& address) {
        if (serial != serial_)
            return; // given up meanwhile
        lookingUp_ = false;
        if (address.isEmpty()) {
            failToStart(serial, QStringLiteral("cannot find %1").arg(target_.host));
            return;
        }
        connectTo(address);
    });
    QThreadPool::globalInstance()->start([found, host = target.host.toUtf8()] { found(lookUp(host)); });
}

void XmppLink::failToStart(quint64 serial, const QString& why)
{
    log(why);
    XmppEvent event;
    event.kind = XmppEvent::Kind::Disconnected;
    event.error = -1;
    event.failureText = why;
    queue(serial, std::move(event));
}

void XmppLink::connectTo(const QString& address)
{
    const Target& target = target_;
    if (!makeContext()) {
        failToStart(serial_, QStringLiteral("cannot start: %1 is not available")
                                 .arg(QLatin1String(StropheLibrary::kFileName)));
        return;
    }
    auto c = std::make_unique<Connection>();
    c->link = this;
    c->serial = serial_;
    c->conn = xmpp().conn_new(ctx_);
    XmppLinkCallbacks::connections().insert(c->conn, c.get());
    const QByteArray jid = target.jid.toUtf8();
    const QByteArray pass = target.password.toUtf8();
    xmpp().conn_set_jid(c->conn, jid.constData());
    xmpp().conn_set_pass(c->conn, pass.constData()); // the library keeps its own copy
    target_.password.clear();
    xmpp().conn_set_sockopt_callback(c->conn, &XmppLinkCallbacks::onSocket);
    xmpp().handler_add(c->conn, &XmppLinkCallbacks::onMessage, nullptr, "message", nullptr, c.get());
    xmpp().handler_add(c->conn, &XmppLinkCallbacks::onIq, nullptr, "iq", nullptr, c.get());
    // libstrophe talks to the server through the wire, which does the TLS
    // and bounds what reaches libstrophe's parser.
    xmpp().conn_set_flags(c->conn, XMPP_CONN_FLAG_DISABLE_TLS);
    MessagingWire::Options options;
    options.host = address;
    options.port = target.port;
    options.domain = target.domain;
    options.requireTls = target.requireTls;
    options.caFile = target.caFile;
    options.maxDepth = target.maxDepth;
    options.maxStanzaBytes = target.maxStanzaBytes;
    c->wire = MessagingWire::make(options);
    log(QStringLiteral("connecting %1 to %2:%3%4")
            .arg(target.jid.section(QLatin1Char('/'), 0, 0), address)
            .arg(target.port)
            .arg(target.requireTls ? QString() : QStringLiteral(" (TLS not required)")));
    Connection* raw = c.get();
    current_ = std::move(c);
    const quint16 local = raw->wire ? raw->wire->start() : 0;
    if (local == 0 || xmpp().connect_client(raw->conn, "127.0.0.1", local, &XmppLinkCallbacks::onConnection, raw)
                          != XMPP_EOK) {
        disconnected(raw, -1, false);
        return;
    }
    pumpTimer_->start(kPumpWhileConnectingMs);
    schedulePump();
}

void XmppLink::close()
{
    serial_ = 0; // nothing more of it is handed out; a lookup's answer is dropped
    lookingUp_ = false;
    target_.password.clear();
    if (!current_)
        return;
    Connection* c = current_.release();
    c->closing = true;
    dead_.append(c);
    if (!c->disconnected && xmpp().conn_is_disconnected(c->conn) == 0)
        xmpp().disconnect(c->conn);
    // The stream is closed now; the socket and the pump go once the
    // connection is released, which needs no wait on it being let go.
    delete notifier_;
    notifier_ = nullptr;
    releaseDead();
}

void XmppLink::releaseDead()
{
    // A connection is released outside libstrophe's own calls only.
    if (inRun_) {
        schedulePump();
        return;
    }
    const QList<Connection*> dead = dead_;
    dead_.clear();
    for (Connection* c : dead) {
        c->link = nullptr;
        XmppLinkCallbacks::connections().remove(c->conn);
        xmpp().conn_release(c->conn);
        if (c->wire) {
            droppedStanzas_ += c->wire->droppedStanzas();
            c->wire->release();
        }
        delete c;
    }
    if (!current_) {
        fd_ = -1;
        delete notifier_;
        notifier_ = nullptr;
        pumpTimer_->stop();
    }
}

void XmppLink::socketCreated(Connection* c, int fd)
{
    if (c != current_.get())
        return;
    if (c->wire)
        c->wire->setClientSocket(fd);
    delete notifier_;
    fd_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &XmppLink::schedulePump);
}

void XmppLink::schedulePump()
{
    if (pumpPosted_)
        return;
    pumpPosted_ = true;
    QMetaObject::invokeMethod(this, [this] {
        pumpPosted_ = false;
        pump();
    }, Qt::QueuedConnection);
}

// One step of libstrophe (it never waits), then what it reported, handed
// out once it has returned. The owner may delete the link from its handler,
// so nothing of the link is touched after the hand-out.
void XmppLink::pump()
{
    if (inRun_)
        return;
    if (ctx_ && (current_ || !dead_.isEmpty())) {
        inRun_ = true;
        xmpp().run_once(ctx_, 0);
        inRun_ = false;
    }
    if (!dead_.isEmpty())
        releaseDead();
    handOut();
}

void XmppLink::queue(quint64 serial, XmppEvent event)
{
    events_.append(Queued{serial, std::move(event)});
    if (!inRun_)
        schedulePump(); // handed out on the next turn, never from inside a call to the link
}

void XmppLink::handOut()
{
    // One hand-out at a time: one started from a handler's own turn of the
    // event loop leaves the rest to the one under way, in order.
    if (handingOut_ || inRun_)
        return;
    handingOut_ = true;
    const QPointer<XmppLink> alive(this);
    while (!events_.isEmpty()) {
        const Queued next = events_.takeFirst();
        if (next.serial == 0 || next.serial != serial_)
            continue; // its connection was closed or replaced meanwhile
        const Handler handler = handler_; // the link may go while it runs
        handler(next.event);
        if (!alive)
            return;
    }
    handingOut_ = false;
}

void XmppLink::connected(Connection* c)
{
    if (c != current_.get())
        return;
    c->established = true;
    pumpTimer_->start(kPumpMs);
    XmppEvent event;
    event.kind = XmppEvent::Kind::Connected;
    queue(c->serial, std::move(event));
}

void XmppLink::disconnected(Connection* c, int error, bool streamError)
{
    c->disconnected = true;
    if (c != current_.get() || c->closing) {
        schedulePump(); // released on the next turn
        return;
    }
    dead_.append(current_.release());
    fd_ = -1;
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    schedulePump(); // releases the connection outside this call
    XmppEvent event;
    event.kind = XmppEvent::Kind::Disconnected;
    event.established = c->established;
    event.refused = c->authFailed && !c->established;
    event.error = error;
    event.streamError = streamError;
    if (c->wire) {
        const MessagingWire::Failure failure = c->wire->failure();
        event.insecure = failure == MessagingWire::Failure::Insecure || failure == MessagingWire::Failure::Tls;
        event.failureText = c->wire->failureText();
    }
    queue(c->serial, std::move(event));
}

void XmppLink::stanza(Connection* c, XmppEvent::Kind kind, xmpp_stanza_t* stanza)
{
    if (c != current_.get() || c->closing)
        return;
    XmppEvent event;
    event.kind = kind;
    event.type = text(xmpp().stanza_get_type(stanza));
    event.id = text(xmpp().stanza_get_id(stanza));
    event.from = text(xmpp().stanza_get_from(stanza));
    if (kind == XmppEvent::Kind::Message) {
        if (char* body = xmpp().message_get_body(stanza)) {
            event.body = QString::fromUtf8(body);
            xmpp().free(ctx_, body);
        }
        if (xmpp_stanza_t* delay = xmpp().stanza_get_child_by_name_and_ns(stanza, "delay", kDelayNs))
            event.delayStamp = text(xmpp().stanza_get_attribute(delay, "stamp"));
    }
    queue(c->serial, std::move(event));
}

void XmppLink::sendPresence()
{
    if (!current_ || !current_->established)
        return;
    // Available presence: the server hands over what it stored meanwhile.
    xmpp_stanza_t* presence = xmpp().presence_new(ctx_);
    xmpp().send(current_->conn, presence);
    xmpp().stanza_release(presence);
    schedulePump();
}

void XmppLink::sendMessage(const QString& to, const QString& id, const QString& body)
{
    if (!current_ || !current_->established)
        return;
    const QByteArray toBytes = to.toUtf8();
    const QByteArray idBytes = id.toUtf8();
    const QByteArray bodyBytes = body.toUtf8();
    xmpp_stanza_t* stanza = xmpp().message_new(ctx_, "chat", toBytes.constData(), idBytes.constData());
    xmpp().message_set_body(stanza, bodyBytes.constData());
    xmpp().send(current_->conn, stanza);
    xmpp().stanza_release(stanza);
    schedulePump();
}

void XmppLink::sendPing(const QString& to, const QString& id)
{
    if (!current_ || !current_->established)
        return;
    const QByteArray idBytes = id.toUtf8();
    const QByteArray toBytes = to.toUtf8();
    xmpp_stanza_t* iq = xmpp().iq_new(ctx_, "get", idBytes.constData());
    xmpp().stanza_set_to(iq, toBytes.constData());
    xmpp_stanza_t* ping = xmpp().stanza_new(ctx_);
    xmpp().stanza_set_name(ping, "ping");
    xmpp().stanza_set_ns(ping, kPingNs);
    xmpp().stanza_add_child(iq, ping);
    xmpp().stanza_release(ping);
    xmpp().send(current_->conn, iq);
    xmpp().stanza_release(iq);
    schedulePump();
}

} // namespace kit
