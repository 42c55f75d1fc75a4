#include "platform/services/MessagingClient.h"

#include "platform/core/time/Clock.h"
#include "platform/core/time/Guard.h"
#include "platform/core/time/Timer.h"
#include "platform/services/MessagingWire.h"
#include "platform/services/StropheLibrary.h"

#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace kit {

namespace {

const char* const kPingNs = "urn:xmpp:ping";
const char* const kDelayNs = "urn:xmpp:delay";
const char* const kAckPrefix = "ack-";
// What a message stanza adds to its escaped text: the element, its type,
// addressee, id and the body element, with room to spare.
const int kStanzaOverhead = 512;
// How often the connection is served besides socket reports: libstrophe's
// own timers, a connect in progress, data left in a TLS buffer.
const int kPumpWhileConnectingMs = 20;
const int kPumpMs = 100;

// libstrophe's functions; only called once the context exists, which
// means the library is loaded.
const StropheLibrary::Functions& xmpp() { return *StropheLibrary::functions(); }

// libstrophe's warnings and errors only; its debug output carries the raw
// stream (SASL exchanges included) and is never written.
void logHandler(void* userdata, xmpp_log_level_t level, const char* area, const char* msg)
{
    auto* client = static_cast<MessagingClient*>(userdata);
    if (level < XMPP_LEVEL_WARN || !client)
        return;
    client->libraryReport(level == XMPP_LEVEL_ERROR, QString::fromUtf8(area), QString::fromUtf8(msg));
}

QString randomResource()
{
    return QStringLiteral("veltora-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Plain text for showing: no control characters but line breaks and tabs.
QString cleanText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || !(c.category() == QChar::Other_Control))
            out.append(c);
    }
    return out;
}

} // namespace

// One connection attempt. libstrophe reports to it until it is released.
struct MessagingClient::Link {
    MessagingClient* client = nullptr;
    xmpp_conn_t* conn = nullptr;
    bool established = false;
    bool closing = false; // we asked for the disconnect
    bool disconnected = false;
    bool authFailed = false;
    MessagingWire* wire = nullptr; // the line to the server libstrophe talks through
};

struct LinkCallbacks {
    static QHash<xmpp_conn_t*, MessagingClient::Link*>& links()
    {
        static QHash<xmpp_conn_t*, MessagingClient::Link*> map;
        return map;
    }

    static void onConnection(xmpp_conn_t*, xmpp_conn_event_t event, int error,
                             xmpp_stream_error_t* streamError, void* userdata)
    {
        auto* link = static_cast<MessagingClient::Link*>(userdata);
        if (!link->client)
            return;
        if (event == XMPP_CONN_CONNECT)
            link->client->linkConnected(link);
        else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL)
            link->client->linkDisconnected(link, error, streamError != nullptr);
    }

    static int onSocket(xmpp_conn_t* conn, void* sock)
    {
        const int result = xmpp().sockopt_cb_keepalive(conn, sock);
        MessagingClient::Link* link = links().value(conn);
        if (link && link->client)
            link->client->socketCreated(link, *static_cast<int*>(sock));
        return result;
    }

    static int onMessage(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata)
    {
        auto* link = static_cast<MessagingClient::Link*>(userdata);
        if (link->client && !link->closing)
            link->client->messageStanza(stanza);
        return 1;
    }

    static int onIqResult(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata)
    {
        auto* link = static_cast<MessagingClient::Link*>(userdata);
        if (link->client && !link->closing)
            link->client->ackStanza(stanza);
        return 1;
    }
};

MessagingClient::MessagingClient(QObject* parent) : QObject(parent), resource_(randomResource())
{
    pumpTimer_ = new QTimer(this);
    connect(pumpTimer_, &QTimer::timeout, this, &MessagingClient::pump);
}

MessagingClient::~MessagingClient()
{
    waiters_.clear();
    if (link_) {
        link_->client = nullptr;
        dead_.append(link_.release());
    }
    for (Link* l : dead_)
        l->client = nullptr;
    delete notifier_;
    notifier_ = nullptr;
    for (Link* l : std::as_const(dead_)) {
        LinkCallbacks::links().remove(l->conn);
        xmpp().conn_release(l->conn);
        delete l->wire;
        delete l;
    }
    dead_.clear();
    if (ctx_)
        xmpp().ctx_free(ctx_);
}

bool MessagingClient::makeContext()
{
    if (ctx_)
        return true;
    if (!StropheLibrary::functions())
        return false;
    logger_ = std::make_unique<xmpp_log_t>(xmpp_log_t{&logHandler, this});
    ctx_ = xmpp().ctx_new(nullptr, logger_.get());
    return ctx_ != nullptr;
}

void MessagingClient::setServer(const QString& host, int port, const QString& domain)
{
    host_ = host;
    port_ = port;
    domain_ = domain;
}

void MessagingClient::setSecurity(bool requireTls, const QString& caFile)
{
    requireTls_ = requireTls;
    caFile_ = caFile;
}

int MessagingClient::droppedStanzas() const
{
    int n = droppedStanzas_;
    for (const Link* l : dead_)
        if (l->wire)
            n += l->wire->droppedStanzas();
    if (link_ && link_->wire)
        n += link_->wire->droppedStanzas();
    return n;
}

void MessagingClient::setTimeouts(double login, double answer)
{
    loginTimeout_ = login;
    answerTimeout_ = answer;
}

bool MessagingClient::fitsInOneMessage(const QString& peer, const QString& text) const
{
    const QByteArray body = cleanText(text).toUtf8();
    qsizetype bytes = body.size();
    for (const char c : body) {
        if (c == '&' || c == '\'' || c == '"')
            bytes += 5; // "&amp;", "&apos;", "&quot;"
        else if (c == '<' || c == '>')
            bytes += 3; // "&lt;", "&gt;"
    }
    bytes += kStanzaOverhead + peer.toUtf8().size() + domain_.toUtf8().size() + resource_.toUtf8().size();
    return bytes <= maxStanzaBytes_;
}

bool MessagingClient::isValidUserName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return re.match(name).hasMatch();
}

void MessagingClient::libraryReport(bool error, const QString& area, const QString& text)
{
    // The library's way of saying that the server took none of its login
    // attempts: the stream is ended next, and trying again would not help.
    if (error && link_ && (area == QLatin1String("auth") || text.contains(QLatin1String("authenticate"))))
        link_->authFailed = true;
    if (consoleLog_)
        qDebug().noquote() << "messaging:" << (error ? "error:" : "warning:") << text;
}

bool MessagingClient::hasTimers() const
{
    return pumpTimer_->isActive() || pumpPosted_ || !retryTimer_.isNull() || lookupId_ >= 0 || loginTimer_
        || stableTimer_ || keepAliveTimer_ || answerTimer_;
}

void MessagingClient::stopLinkTimers()
{
    for (QPointer<Timer>* t : {&loginTimer_, &stableTimer_, &keepAliveTimer_, &answerTimer_}) {
        if (*t)
            (*t)->invalidate();
        *t = nullptr;
    }
}

void MessagingClient::log(const QString& line) const
{
    if (consoleLog_)
        qDebug().noquote() << "messaging:" << line;
}

void MessagingClient::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void MessagingClient::login(const QString& user, const QString& password, Done done, QObject* context)
{
    if (done)
        waiters_.append(Waiter{std::move(done), context, context != nullptr});
    if (state_ == State::Connected && user == user_ && password == password_) {
        finishLogin(std::nullopt);
        return;
    }
    if (!user_.isEmpty() && (user != user_ || password != password_))
        logout();
    if (user.isEmpty() || password.isEmpty() || !isValidUserName(user) || host_.isEmpty() || port_ <= 0
        || domain_.isEmpty()) {
        log(QStringLiteral("login refused here: unusable user name, password or server"));
        setState(State::Failed);
        finishLogin(MessagingError{MessagingError::InvalidCredentials, "user name, password or server missing"});
        failPending();
        return;
    }
    user_ = user;
    password_ = password;
    retryDelay_ = 0;
    if (!active_) {
        setState(State::Suspended);
        return; // connects when the application comes back
    }
    if (link_ && !link_->closing)
        return; // already on its way
    setState(State::Connecting);
    connectNow();
}

void MessagingClient::logout()
{
    const bool had = !user_.isEmpty();
    user_.clear();
    password_.clear();
    if (retryTimer_)
        retryTimer_->invalidate();
    dropConnection();
    failPending();
    if (had)
        log(QStringLiteral("logged out"));
    setState(State::LoggedOut);
}

void MessagingClient::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    if (!active) {
        if (retryTimer_)
            retryTimer_->invalidate();
        dropConnection();
        if (!user_.isEmpty() && state_ != State::Failed)
            setState(State::Suspended);
        return;
    }
    if (!user_.isEmpty() && state_ == State::Suspended) {
        setState(State::Reconnecting);
        connectNow();
    }
}

void MessagingClient::connectNow()
{
    if (user_.isEmpty() || !active_ || lookupId_ >= 0)
        return;
    if (link_) {
        if (!link_->closing)
            return;
        dead_.append(link_.release());
    }
    if (isAddress(host_)) {
        connectTo(host_);
        return;
    }
    // A name is looked up first, off the main thread: libstrophe's own
    // lookup would wait for the name server inside the event loop.
    static int lookups = 0;
    const int id = lookupId_ = ++lookups & 0x3fffffff;
    auto found = guardOnMain(this, [this, id](const QString& address) {
        if (id != lookupId_)
            return; // given up meanwhile
        lookupId_ = -1;
        if (user_.isEmpty() || !active_ || link_)
            return;
        if (address.isEmpty()) {
            log(QStringLiteral("cannot find %1").arg(host_));
            connectionLost(false);
            return;
        }
        connectTo(address);
    });
    QThreadPool::globalInstance()->start([found, host = host_.toUtf8()] { found(lookUp(host)); });
}

bool MessagingClient::isAddress(const QString& host)
{
    const QByteArray text = host.toLatin1();
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, text.constData(), buffer) == 1 || ::inet_pton(AF_INET6, text.constData(), buffer) == 1;
}

QString MessagingClient::lookUp(const QByteArray& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &list) != 0 || !list)
        return QString();
    // An IPv4 address where there is one.
    const addrinfo* chosen = list;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
    }
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = chosen->ai_family == AF_INET
        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(chosen->ai_addr)->sin_addr)
        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(chosen->ai_addr)->sin6_addr);
    const bool ok = ::inet_ntop(chosen->ai_family, address, text, sizeof(text)) != nullptr;
    ::freeaddrinfo(list);
    return ok ? QString::fromLatin1(text) : QString();
}

void MessagingClient::connectTo(const QString& address)
{
    if (!makeContext()) {
        log(QStringLiteral("cannot start: %1 is not available").arg(QLatin1String(StropheLibrary::kFileName)));
        connectionLost(false);
        return;
    }
    auto* ctx = ctx_;
    auto link = std::make_unique<Link>();
    link->client = this;
    link->conn = xmpp().conn_new(ctx);
    LinkCallbacks::links().insert(link->conn, link.get());
    const QByteArray jid = QStringLiteral("%1@%2/%3").arg(user_, domain_, resource_).toUtf8();
    const QByteArray pass = password_.toUtf8();
    xmpp().conn_set_jid(link->conn, jid.constData());
    xmpp().conn_set_pass(link->conn, pass.constData());
    xmpp().conn_set_sockopt_callback(link->conn, &LinkCallbacks::onSocket);
    xmpp().handler_add(link->conn, &LinkCallbacks::onMessage, nullptr, "message", nullptr, link.get());
    xmpp().handler_add(link->conn, &LinkCallbacks::onIqResult, nullptr, "iq", nullptr, link.get());
    // libstrophe talks to the server through the wire, which does the TLS
    // and bounds what reaches libstrophe's parser.
    xmpp().conn_set_flags(link->conn, XMPP_CONN_FLAG_DISABLE_TLS);
    MessagingWire::Options options;
    options.host = address;
    options.port = port_;
    options.domain = domain_;
    options.requireTls = requireTls_;
    options.caFile = caFile_;
    options.maxDepth = kMaxInboundDepth;
    options.maxStanzaBytes = 2 * qsizetype(maxStanzaBytes_);
    link->wire = MessagingWire::make(options);
    log(QStringLiteral("connecting %1@%2 to %3:%4%5")
            .arg(user_, domain_, address)
            .arg(port_)
            .arg(requireTls_ ? QString() : QStringLiteral(" (TLS not required)")));
    Link* raw = link.get();
    link_ = std::move(link);
    const quint16 local = raw->wire ? raw->wire->start() : 0;
    if (local == 0 || xmpp().connect_client(raw->conn, "127.0.0.1", local, &LinkCallbacks::onConnection, raw)
                          != XMPP_EOK) {
        linkDisconnected(raw, -1, false);
        return;
    }
    pumpTimer_->start(kPumpWhileConnectingMs);
    schedulePump();
    // A server that takes the connection and then says nothing.
    loginTimer_ = Timer::singleShot(loginTimeout_, this, [this] {
        loginTimer_ = nullptr;
        connectionTimedOut(QStringLiteral("no answer to the login"));
    });
}

void MessagingClient::dropConnection()
{
    lookupId_ = -1; // a lookup under way is given up: its answer is dropped
    stopLinkTimers();
    if (!link_)
        return;
    Link* link = link_.release();
    link->closing = true;
    dead_.append(link);
    if (!link->disconnected && xmpp().conn_is_disconnected(link->conn) == 0)
        xmpp().disconnect(link->conn);
    // The stream is closed now; the socket and the pump go once the link is
    // released, which needs no wait on a connection being let go.
    delete notifier_;
    notifier_ = nullptr;
    releaseDeadLinks();
}

void MessagingClient::releaseDeadLinks()
{
    // A link is released outside libstrophe's own calls only.
    if (inRun_) {
        schedulePump();
        return;
    }
    const QList<Link*> dead = dead_;
    dead_.clear();
    for (Link* l : dead) {
        l->client = nullptr;
        LinkCallbacks::links().remove(l->conn);
        xmpp().conn_release(l->conn);
        if (l->wire) {
            droppedStanzas_ += l->wire->droppedStanzas();
            l->wire->release();
        }
        delete l;
    }
    if (!link_) {
        fd_ = -1;
        delete notifier_;
        notifier_ = nullptr;
        pumpTimer_->stop();
    }
}

void MessagingClient::socketCreated(Link* link, int fd)
{
    if (link != link_.get())
        return;
    if (link->wire)
        link->wire->setClientSocket(fd);
    delete notifier_;
    fd_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MessagingClient::schedulePump);
}

void MessagingClient::schedulePump()
{
    if (pumpPosted_)
        return;
    pumpPosted_ = true;
    QMetaObject::invokeMethod(this, [this] {
        pumpPosted_ = false;
        pump();
    }, Qt::QueuedConnection);
}

void MessagingClient::pump()
{
    if (inRun_)
        return;
    if (link_ || !dead_.isEmpty()) {
        inRun_ = true;
        xmpp().run_once(ctx_, 0);
        inRun_ = false;
    }
    if (!dead_.isEmpty())
        releaseDeadLinks();
}

void MessagingClient::linkConnected(Link* link)
{
    if (link != link_.get())
        return;
    link->established = true;
    if (loginTimer_)
        loginTimer_->invalidate();
    loginTimer_ = nullptr;
    // The back-off starts over only once this connection has lasted: a
    // server that closes every login at once meets longer and longer waits.
    stableTimer_ = Timer::singleShot(kStableAfter, this, [this] {
        stableTimer_ = nullptr;
        retryDelay_ = 0;
    });
    keepAliveTimer_ = Timer::repeating(kKeepAliveInterval, this, [this] {
        if (link_ && link_->established)
            sendPing();
    });
    pumpTimer_->start(kPumpMs);
    // Available presence: the server hands over what it stored meanwhile.
    xmpp_stanza_t* presence = xmpp().presence_new(ctx_);
    xmpp().send(link->conn, presence);
    xmpp().stanza_release(presence);
    log(QStringLiteral("logged in as %1").arg(user_));
    lastError_.reset();
    setState(State::Connected);
    transmitPending();
    schedulePump();
    finishLogin(std::nullopt);
}

void MessagingClient::linkDisconnected(Link* link, int error, bool streamError)
{
    link->disconnected = true;
    if (link != link_.get() || link->closing) {
        schedulePump();
        return;
    }
    dead_.append(link_.release());
    stopLinkTimers();
    fd_ = -1;
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    schedulePump(); // releases the link outside this call
    if (link->wire && (link->wire->failure() == MessagingWire::Failure::Insecure
                       || link->wire->failure() == MessagingWire::Failure::Tls)) {
        // Trying again would meet the same server: no retry.
        log(QStringLiteral("no safe connection: %1").arg(link->wire->failureText()));
        user_.clear();
        password_.clear();
        lastError_ = MessagingError{MessagingError::Insecure, link->wire->failureText()};
        setState(State::Failed);
        failPending();
        finishLogin(lastError_);
        return;
    }
    if (link->authFailed && !link->established) {
        log(QStringLiteral("login of %1 refused by the server").arg(user_));
        user_.clear();
        password_.clear();
        lastError_ = MessagingError{MessagingError::Refused, "the server refused the login"};
        setState(State::Failed);
        failPending();
        finishLogin(lastError_);
        return;
    }
    log(QStringLiteral("connection lost (error %1%2%3)")
            .arg(error)
            .arg(streamError ? ", stream error" : "")
            .arg(link->wire && !link->wire->failureText().isEmpty() ? ", " + link->wire->failureText() : QString()));
    if (link->established)
        blameFirstUnanswered();
    connectionLost(link->established);
}

// The connection ended with messages unanswered. The first of them is the
// one a server closes the connection for (too large, refused); sent again on
// every new connection it would end each one, so after a second time it fails.
void MessagingClient::blameFirstUnanswered()
{
    for (const QString& id : std::as_const(pendingIds_)) {
        if (!ackOf_.contains(id))
            continue;
        const int drops = ++drops_[id];
        if (drops >= kMaxDropsPerMessage) {
            log(QStringLiteral("a message ended %1 connections; it is not sent again").arg(drops));
            pendingIds_.removeAll(id);
            drops_.remove(id);
            if (MessagingMessage* m = findMessage(id); m && m->status == MessagingMessage::Status::Pending) {
                m->status = MessagingMessage::Status::Failed;
                emit messageChanged(*m);
            }
        }
        break;
    }
    // Whatever is still waiting goes out again, with new pings.
    ackOf_.clear();
}

// A login or a ping went unanswered: the connection is given up, what was
// waiting shows as not sent, and the client tries again.
void MessagingClient::connectionTimedOut(const QString& what)
{
    log(QStringLiteral("%1 within the timeout; connection dropped").arg(what));
    const bool first = state_ == State::Connecting;
    dropConnection();
    failPending();
    lastError_ = MessagingError{MessagingError::Unreachable, "the messaging server does not answer"};
    if (first)
        finishLogin(lastError_);
    setState(State::Reconnecting);
    scheduleReconnect();
}

void MessagingClient::connectionLost(bool wasEstablished)
{
    if (!wasEstablished && state_ == State::Connecting) {
        lastError_ = MessagingError{MessagingError::Unreachable, "no connection to the messaging server"};
        finishLogin(lastError_);
    }
    setState(State::Reconnecting);
    scheduleReconnect();
}

void MessagingClient::scheduleReconnect()
{
    if (retryTimer_ || user_.isEmpty() || !active_)
        return;
    retryDelay_ = retryDelay_ <= 0 ? kFirstRetryDelay : std::min(retryDelay_ * 2, kMaxRetryDelay);
    log(QStringLiteral("trying again in %1 s").arg(retryDelay_));
    retryTimer_ = Timer::singleShot(retryDelay_, this, [this] {
        retryTimer_ = nullptr;
        connectNow();
    });
}

void MessagingClient::finishLogin(std::optional<MessagingError> error)
{
    const QList<Waiter> waiters = waiters_;
    waiters_.clear();
    for (const Waiter& w : waiters) {
        if (w.hasContext && !w.context)
            continue;
        QObject* target = w.hasContext ? w.context.data() : this;
        Done done = w.done;
        QMetaObject::invokeMethod(target, [done, error] { done(error); }, Qt::QueuedConnection);
    }
}

QString MessagingClient::send(const QString& peer, const QString& text)
{
    MessagingMessage m;
    m.id = QStringLiteral("m%1-%2").arg(resource_).arg(++nextId_);
    m.peer = peer.toLower();
    // Control characters cannot travel in the stream's XML.
    m.text = cleanText(text);
    m.time = Date::now();
    m.outgoing = true;
    const bool fits = fitsInOneMessage(m.peer, m.text);
    if (!fits)
        log(QStringLiteral("a message of %1 characters does not fit in one stanza; not sent").arg(m.text.size()));
    const bool canWait = fits && !user_.isEmpty() && isValidUserName(m.peer) && state_ != State::Failed;
    m.status = canWait ? MessagingMessage::Status::Pending : MessagingMessage::Status::Failed;
    addMessage(m);
    if (!canWait)
        return m.id;
    pendingIds_.append(m.id);
    if (state_ == State::Connected && link_ && link_->established) {
        transmit(*findMessage(m.id));
        schedulePump();
    }
    return m.id;
}

void MessagingClient::transmitPending()
{
    for (const QString& id : std::as_const(pendingIds_)) {
        if (MessagingMessage* m = findMessage(id))
            transmit(*m);
    }
}

void MessagingClient::transmit(MessagingMessage& message)
{
    auto* ctx = ctx_;
    const QByteArray to = QStringLiteral("%1@%2").arg(message.peer, domain_).toUtf8();
    const QByteArray id = message.id.toUtf8();
    const QByteArray body = message.text.toUtf8();
    xmpp_stanza_t* stanza = xmpp().message_new(ctx, "chat", to.constData(), id.constData());
    xmpp().message_set_body(stanza, body.constData());
    xmpp().send(link_->conn, stanza);
    xmpp().stanza_release(stanza);

    // The server answers pings in order: its answer to this one says that
    // everything sent before it was taken.
    ackOf_.insert(message.id, sendPing());
}

int MessagingClient::sendPing()
{
    auto* ctx = ctx_;
    const int ack = ++nextAck_;
    const QByteArray ackId = (QLatin1String(kAckPrefix) + QString::number(ack)).toUtf8();
    const QByteArray server = domain_.toUtf8();
    xmpp_stanza_t* iq = xmpp().iq_new(ctx, "get", ackId.constData());
    xmpp().stanza_set_to(iq, server.constData());
    xmpp_stanza_t* ping = xmpp().stanza_new(ctx);
    xmpp().stanza_set_name(ping, "ping");
    xmpp().stanza_set_ns(ping, kPingNs);
    xmpp().stanza_add_child(iq, ping);
    xmpp().stanza_release(ping);
    xmpp().send(link_->conn, iq);
    xmpp().stanza_release(iq);
    schedulePump();
    // The oldest unanswered ping sets the deadline; answers move it on.
    if (!answerTimer_)
        answerTimer_ = Timer::singleShot(answerTimeout_, this, [this] {
            answerTimer_ = nullptr;
            connectionTimedOut(QStringLiteral("no answer to a ping"));
        });
    return ack;
}

// Whether a stanza's sender is our server: no sender, the server's domain,
// or our own address.
bool MessagingClient::fromServer(const char* from) const
{
    if (!from)
        return true;
    QString jid = QString::fromUtf8(from);
    if (jid.compare(domain_, Qt::CaseInsensitive) == 0)
        return true;
    if (const qsizetype slash = jid.indexOf(QLatin1Char('/')); slash >= 0)
        jid = jid.left(slash);
    return jid.compare(user_ + QLatin1Char('@') + domain_, Qt::CaseInsensitive) == 0;
}

void MessagingClient::ackStanza(xmpp_stanza_t* stanza)
{
    const char* id = xmpp().stanza_get_id(stanza);
    const char* type = xmpp().stanza_get_type(stanza);
    if (!id || !type || qstrcmp(type, "result") != 0)
        return;
    // Only the server answers our pings: another user cannot mark ours as taken.
    if (!fromServer(xmpp().stanza_get_from(stanza)))
        return;
    const QString s = QString::fromUtf8(id);
    if (!s.startsWith(QLatin1String(kAckPrefix)))
        return;
    bool ok = false;
    const int ack = s.mid(int(qstrlen(kAckPrefix))).toInt(&ok);
    if (!ok || ack <= 0 || ack > nextAck_)
        return;
    answeredAck_ = std::max(answeredAck_, ack);
    if (answerTimer_)
        answerTimer_->invalidate();
    answerTimer_ = nullptr;
    if (answeredAck_ < nextAck_)
        answerTimer_ = Timer::singleShot(answerTimeout_, this, [this] {
            answerTimer_ = nullptr;
            connectionTimedOut(QStringLiteral("no answer to a ping"));
        });
    QList<QString> still;
    for (const QString& mid : std::as_const(pendingIds_)) {
        const int mine = ackOf_.value(mid, -1);
        MessagingMessage* m = findMessage(mid);
        if (mine >= 0 && mine <= ack && m) {
            ackOf_.remove(mid);
            drops_.remove(mid);
            if (m->status == MessagingMessage::Status::Pending) {
                m->status = MessagingMessage::Status::Sent;
                emit messageChanged(*m);
            }
        } else if (m) {
            still.append(mid);
        }
    }
    pendingIds_ = still;
}

void MessagingClient::failPending()
{
    const QList<QString> ids = pendingIds_;
    pendingIds_.clear();
    ackOf_.clear();
    drops_.clear();
    for (const QString& id : ids) {
        if (MessagingMessage* m = findMessage(id); m && m->status == MessagingMessage::Status::Pending) {
            m->status = MessagingMessage::Status::Failed;
            emit messageChanged(*m);
        }
    }
}

void MessagingClient::messageStanza(xmpp_stanza_t* stanza)
{
    auto* ctx = ctx_;
    const char* type = xmpp().stanza_get_type(stanza);
    const char* id = xmpp().stanza_get_id(stanza);
    if (type && qstrcmp(type, "error") == 0) {
        // The server could not deliver one of ours: only the server, or the
        // peer it went to, can say so.
        if (!id)
            return;
        const QString mid = QString::fromUtf8(id);
        MessagingMessage* m = findMessage(mid);
        if (!m)
            return;
        const char* from = xmpp().stanza_get_from(stanza);
        QString sender = from ? QString::fromUtf8(from) : QString();
        if (const qsizetype slash = sender.indexOf(QLatin1Char('/')); slash >= 0)
            sender = sender.left(slash);
        const bool fromPeer = sender.compare(m->peer + QLatin1Char('@') + domain_, Qt::CaseInsensitive) == 0;
        if (!fromPeer && !fromServer(from))
            return;
        pendingIds_.removeAll(mid);
        ackOf_.remove(mid);
        drops_.remove(mid);
        if (m->status != MessagingMessage::Status::Failed) {
            m->status = MessagingMessage::Status::Failed;
            emit messageChanged(*m);
        }
        return;
    }
    if (type && qstrcmp(type, "chat") != 0 && qstrcmp(type, "normal") != 0)
        return; // group chat and headlines are not ours
    const char* from = xmpp().stanza_get_from(stanza);
    if (!from)
        return;
    // Only users of our own domain: "user@domain[/resource]".
    const QString jid = QString::fromUtf8(from);
    const qsizetype at = jid.indexOf(QLatin1Char('@'));
    if (at <= 0)
        return;
    // The server folds the case of user names.
    const QString peer = jid.left(at).toLower();
    QString rest = jid.mid(at + 1);
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0)
        rest = rest.left(slash);
    if (rest.compare(domain_, Qt::CaseInsensitive) != 0 || !isValidUserName(peer))
        return;
    char* body = xmpp().message_get_body(stanza);
    if (!body)
        return; // typing notices and the like
    MessagingMessage m;
    m.text = cleanText(QString::fromUtf8(body));
    xmpp().free(ctx, body);
    m.peer = peer;
    m.id = id ? QString::fromUtf8(id) : QStringLiteral("in-%1").arg(++nextId_);
    m.outgoing = false;
    m.status = MessagingMessage::Status::Received;
    m.time = Date::now();
    if (xmpp_stanza_t* delay = xmpp().stanza_get_child_by_name_and_ns(stanza, "delay", kDelayNs)) {
        if (const char* stamp = xmpp().stanza_get_attribute(delay, "stamp")) {
            const QDateTime t = QDateTime::fromString(QString::fromUtf8(stamp), Qt::ISODateWithMs);
            if (t.isValid())
                m.time = Date::fromDateTime(t);
        }
    }
    addMessage(m);
}

MessagingMessage* MessagingClient::findMessage(const QString& id)
{
    for (auto it = conversations_.begin(); it != conversations_.end(); ++it) {
        for (MessagingMessage& m : it.value()) {
            if (m.id == id && m.outgoing)
                return &m;
        }
    }
    return nullptr;
}

void MessagingClient::addMessage(const MessagingMessage& message)
{
    conversations_[message.peer].append(message);
    emit messageAdded(message);
}

} // namespace kit
