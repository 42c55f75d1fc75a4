/*
 * Runs one XMPP session on the main thread. login() records the credentials and opens the link,
 * and the link's events come back through linkEvent and move the state. Timers bound the login and
 * each ping's answer, and space out reconnects. Outgoing messages are stored as Pending and listed
 * in pendingIds_. They turn Sent once a ping sent after them is answered, and Failed on a refused
 * login, a timeout, an error stanza or a second dropped connection. Each change queues a Signal in
 * outbox_, and the entry points and timer callbacks end with deliver(), which emits them in order.
 */
#include "platform/services/MessagingClient.h"

#include "platform/core/time/Timer.h"
#include "platform/services/XmppLink.h"

#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace kit {

namespace {

// Ping ids are this prefix and the ping's number; ackStanza reads the number back from it.
const char* const kAckPrefix = "ack-";
// What a message stanza adds to its escaped text: the element, its type,
// addressee, id and the body element, with room to spare.
const int kStanzaOverhead = 512;

QString randomResource()
{
    // A 32-bit random number written as 8 hex digits, padded with zeros.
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

// "user@domain/resource" without its resource.
QString bareAddress(const QString& jid)
{
    const qsizetype slash = jid.indexOf(QLatin1Char('/'));
    // Cuts at the first slash: "bob@host/phone" gives "bob@host"; an address without a slash is
    // answered whole.
    return slash >= 0 ? jid.left(slash) : jid;
}

} // namespace

MessagingClient::MessagingClient(QObject* parent)
    : QObject(parent)
    , resource_(randomResource())
    , link_(std::make_unique<XmppLink>([this](const XmppEvent& event) { linkEvent(event); }))
{
}

MessagingClient::~MessagingClient()
{
    waiters_.clear();
    outbox_.clear();
    // Resetting link_ here ends the link while every member still stands. Otherwise it would be
    // destroyed after store_, pendingIds_ and outbox_, which linkEvent uses, since members go in
    // reverse order of declaration.
    link_.reset();
}

void MessagingClient::setServer(const QString& host, int port, const QString& domain)
{
    host_ = host;
    port_ = port;
    domain_ = domain;
}

void MessagingClient::setConsoleLog(bool on)
{
    consoleLog_ = on;
    link_->setConsoleLog(on);
}

void MessagingClient::setSecurity(bool requireTls, const QString& caFile)
{
    requireTls_ = requireTls;
    caFile_ = caFile;
}

int MessagingClient::droppedStanzas() const { return link_->droppedStanzas(); }

void MessagingClient::setTimeouts(double login, double answer)
{
    loginTimeout_ = login;
    answerTimeout_ = answer;
}

bool MessagingClient::fitsInOneMessage(const QString& peer, const QString& text) const
{
    const QByteArray body = cleanText(text).toUtf8();
    qsizetype bytes = body.size();
    // Each special byte adds the length its escape may take. With peer "bob", domain "localhost"
    // and a 16-byte resource, "a<b" counts 3 + 3 + 512 + 3 + 9 + 16 = 546 bytes.
    for (const char c : body) {
        if (c == '&' || c == '\'' || c == '"')
            bytes += 5; // "&amp;", "&apos;", "&quot;"
        else if (c == '<' || c == '>')
            bytes += 3; // "&lt;", "&gt;"
    }
    bytes += kStanzaOverhead + peer.toUtf8().size() + domain_.toUtf8().size() + resource_.toUtf8().size();
    // Measured on the cleaned text, the same text send() stores and transmits.
    return bytes <= maxStanzaBytes_;
}

bool MessagingClient::isValidUserName(const QString& name)
{
    // ASCII only, 1 to 64 characters: "bob.smith" passes; "bob@x" and the empty name fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return re.match(name).hasMatch();
}

bool MessagingClient::hasSocket() const { return link_->hasSocket(); }

bool MessagingClient::hasTimers() const
{
    return link_->hasTimers() || retryTimer_ || loginTimer_ || stableTimer_ || keepAliveTimer_ || answerTimer_;
}

void MessagingClient::stopLinkTimers()
{
    // The retry timer is not among these, so dropping a connection does not cancel a scheduled
    // reconnect.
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
    // Setting the same state again queues nothing, so observers see each change once.
    if (state_ == state)
        return;
    state_ = state;
    outbox_.append(Signal{Signal::Kind::State, state, {}});
}

void MessagingClient::addMessage(const MessagingMessage& message)
{
    store_.add(account_, message);
    outbox_.append(Signal{Signal::Kind::Added, state_, message});
}

void MessagingClient::setStatus(const QString& id, MessagingMessage::Status to, QList<MessagingMessage::Status> from)
{
    // A signal is queued only when the store reports a change.
    if (const auto changed = store_.setStatus(account_, id, to, std::move(from)))
        outbox_.append(Signal{Signal::Kind::Changed, state_, *changed});
}

void MessagingClient::deliver()
{
    // A call made from a slot returns at once. The outer loop reads outbox_ afresh on each turn,
    // so it also emits the signals that slot queued.
    if (delivering_)
        return;
    delivering_ = true;
    const QPointer<MessagingClient> alive(this);
    while (!outbox_.isEmpty()) {
        const Signal next = outbox_.takeFirst();
        switch (next.kind) {
        case Signal::Kind::State:
            emit stateChanged(next.state);
            break;
        case Signal::Kind::Added:
            emit messageAdded(next.message);
            break;
        case Signal::Kind::Changed:
            emit messageChanged(next.message);
            break;
        }
        // A slot deleted the client: stop without touching any member.
        if (!alive)
            return;
    }
    delivering_ = false;
}

void MessagingClient::login(const QString& user, const QString& password, Done done, QObject* context)
{
    // The waiter is added before any early return, so every path answers it through finishLogin.
    // hasContext records that a context was given, so a context destroyed later drops the callback
    // instead of running it on the client.
    if (done)
        waiters_.append(Waiter{std::move(done), context, context != nullptr});
    // The same credentials on a live connection succeed at once, with no new connection.
    if (state_ == State::Connected && user == user_ && password == password_) {
        finishLogin(std::nullopt);
        return;
    }
    // New credentials end the old login first, so its waiting messages fail under the old account
    // before account_ changes.
    if (!user_.isEmpty() && (user != user_ || password != password_))
        endLogin();
    // Switched even when the login is refused below, so conversation() shows this user's messages
    // either way.
    account_ = user.toLower();
    // Checked before any network use: an empty password, port 0 or an empty domain fail here with
    // InvalidCredentials.
    if (user.isEmpty() || password.isEmpty() || !isValidUserName(user) || host_.isEmpty() || port_ <= 0
        || domain_.isEmpty()) {
        log(QStringLiteral("login refused here: unusable user name, password or server"));
        setState(State::Failed);
        finishLogin(MessagingError{MessagingError::InvalidCredentials, "user name, password or server missing"});
        failPending();
        deliver();
        return;
    }
    user_ = user;
    password_ = password;
    // A new login starts its back-off again from the first delay.
    retryDelay_ = 0;
    // In the background the login waits as Suspended until setActive(true). With the link already
    // open, the login waits for that link's next event.
    if (!active_) {
        setState(State::Suspended); // connects when the application comes back
    } else if (!link_->isOpen()) {
        setState(State::Connecting);
        connectNow();
    } // else already on its way
    deliver();
}

void MessagingClient::logout()
{
    endLogin();
    deliver();
}

void MessagingClient::endLogin()
{
    const bool had = !user_.isEmpty();
    user_.clear();
    password_.clear();
    // Stops a scheduled reconnect; dropConnection stops the other timers.
    if (retryTimer_)
        retryTimer_->invalidate();
    dropConnection();
    failPending();
    account_.clear();
    if (had)
        log(QStringLiteral("logged out"));
    // Set last, so the Failed statuses of waiting messages are emitted before LoggedOut.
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
        // A Failed login stays Failed, so coming back to the foreground does not retry it.
        if (!user_.isEmpty() && state_ != State::Failed)
            setState(State::Suspended);
    } else if (!user_.isEmpty() && state_ == State::Suspended) {
        setState(State::Reconnecting);
        connectNow();
    }
    deliver();
}

void MessagingClient::connectNow()
{
    // Does nothing without credentials, in the background, or while a link is already open.
    if (user_.isEmpty() || !active_ || link_->isOpen())
        return;
    XmppLink::Target target;
    target.host = host_;
    target.port = port_;
    target.domain = domain_;
    target.jid = QStringLiteral("%1@%2/%3").arg(user_, domain_, resource_);
    target.password = password_;
    target.requireTls = requireTls_;
    target.caFile = caFile_;
    target.maxDepth = kMaxInboundDepth;
    // The server's stanzas may be twice the size of ours: 524288 bytes at the default.
    target.maxStanzaBytes = 2 * qsizetype(maxStanzaBytes_);
    link_->open(target);
    // A server that takes the connection and then says nothing.
    if (loginTimer_)
        loginTimer_->invalidate();
    loginTimer_ = Timer::singleShot(loginTimeout_, this, [this] {
        // Cleared first, so stopLinkTimers in connectionTimedOut does not touch the timer that is
        // firing. deliver() follows because a timer callback is not an entry point that delivers.
        loginTimer_ = nullptr;
        connectionTimedOut(QStringLiteral("no answer to the login"));
        deliver();
    });
}

void MessagingClient::dropConnection()
{
    // Timers go before the link closes, so none of them fires for a closed connection.
    stopLinkTimers();
    link_->close();
}

void MessagingClient::linkEvent(const XmppEvent& event)
{
    switch (event.kind) {
    case XmppEvent::Kind::Connected:
        linkConnected();
        break;
    case XmppEvent::Kind::Disconnected:
        linkDisconnected(event);
        break;
    case XmppEvent::Kind::Message:
        messageStanza(event);
        break;
    case XmppEvent::Kind::IqResult:
        ackStanza(event);
        break;
    }
    deliver();
}

void MessagingClient::linkConnected()
{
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
        if (link_->isEstablished())
            sendPing();
    });
    link_->sendPresence();
    log(QStringLiteral("logged in as %1").arg(user_));
    lastError_.reset();
    setState(State::Connected);
    // Messages written while the connection was down go out now, each with its own ping.
    transmitPending();
    finishLogin(std::nullopt);
}

void MessagingClient::failLogin(MessagingError error)
{
    // With user_ empty, scheduleReconnect and connectNow do nothing, so a refused or insecure
    // login is not retried.
    user_.clear();
    password_.clear();
    lastError_ = std::move(error);
    setState(State::Failed);
    failPending();
    finishLogin(lastError_);
}

void MessagingClient::linkDisconnected(const XmppEvent& event)
{
    stopLinkTimers();
    if (event.insecure) {
        // Trying again would meet the same server: no retry.
        log(QStringLiteral("no safe connection: %1").arg(event.failureText));
        failLogin(MessagingError{MessagingError::Insecure, event.failureText});
        return;
    }
    if (event.refused) {
        log(QStringLiteral("login of %1 refused by the server").arg(user_));
        failLogin(MessagingError{MessagingError::Refused, "the server refused the login"});
        return;
    }
    log(QStringLiteral("connection lost (error %1%2%3)")
            .arg(event.error)
            .arg(event.streamError ? ", stream error" : "")
            .arg(event.failureText.isEmpty() ? QString() : ", " + event.failureText));
    // A connection that never became established does not count against any message.
    if (event.established)
        blameFirstUnanswered();
    connectionLost(event.established);
}

// The connection ended with messages unanswered. The first of them is the
// one a server closes the connection for (too large, refused); sent again on
// every new connection it would end each one, so after a second time it fails.
void MessagingClient::blameFirstUnanswered()
{
    // Walks in the order of writing and blames only the first message with a ping still out (one
    // in ackOf_). Its count goes 1 on the first drop and 2 on the second, when it fails; messages
    // not yet transmitted are skipped.
    for (const QString& id : std::as_const(pendingIds_)) {
        if (!ackOf_.contains(id))
            continue;
        const int drops = ++drops_[id];
        if (drops >= kMaxDropsPerMessage) {
            log(QStringLiteral("a message ended %1 connections; it is not sent again").arg(drops));
            pendingIds_.removeAll(id);
            drops_.remove(id);
            setStatus(id, MessagingMessage::Status::Failed, {MessagingMessage::Status::Pending});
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
    // Only the first connection of a login answers its waiters here; later timeouts have none left
    // to answer.
    const bool first = state_ == State::Connecting;
    dropConnection();
    // Unlike a lost connection, a timeout fails the waiting messages, so they are not sent again
    // after the reconnect.
    failPending();
    lastError_ = MessagingError{MessagingError::Unreachable, "the messaging server does not answer"};
    if (first)
        finishLogin(lastError_);
    setState(State::Reconnecting);
    scheduleReconnect();
}

void MessagingClient::connectionLost(bool wasEstablished)
{
    // pendingIds_ is kept here, so the waiting messages go out again once the connection is back.
    if (!wasEstablished && state_ == State::Connecting) {
        lastError_ = MessagingError{MessagingError::Unreachable, "no connection to the messaging server"};
        finishLogin(lastError_);
    }
    setState(State::Reconnecting);
    scheduleReconnect();
}

void MessagingClient::scheduleReconnect()
{
    // One retry at a time, and none after a logout or failed login (no user) or in the background.
    if (retryTimer_ || user_.isEmpty() || !active_)
        return;
    // 0 becomes kFirstRetryDelay; each later delay doubles up to kMaxRetryDelay: 1, 2, 4, 8, 16,
    // 30, 30 s.
    retryDelay_ = retryDelay_ <= 0 ? kFirstRetryDelay : std::min(retryDelay_ * 2, kMaxRetryDelay);
    log(QStringLiteral("trying again in %1 s").arg(retryDelay_));
    retryTimer_ = Timer::singleShot(retryDelay_, this, [this] {
        retryTimer_ = nullptr;
        connectNow();
        deliver();
    });
}

void MessagingClient::finishLogin(std::optional<MessagingError> error)
{
    // Waiters are answered once: the list is emptied before their callbacks are queued.
    const QList<Waiter> waiters = waiters_;
    waiters_.clear();
    for (const Waiter& w : waiters) {
        if (w.hasContext && !w.context)
            continue;
        QObject* target = w.hasContext ? w.context.data() : this;
        Done done = w.done;
        // Queued on the target's event loop; Qt drops the call if the target is destroyed before
        // it runs. The error is captured by value.
        QMetaObject::invokeMethod(target, [done, error] { done(error); }, Qt::QueuedConnection);
    }
}

QString MessagingClient::send(const QString& peer, const QString& text)
{
    MessagingMessage m;
    // The counter rises with each message, so ids stay apart within this resource: the third
    // message sent ends in "-3".
    m.id = QStringLiteral("m%1-%2").arg(resource_).arg(++nextId_);
    m.peer = peer.toLower();
    // Control characters cannot travel in the stream's XML.
    m.text = cleanText(text);
    m.time = Date::now();
    m.outgoing = true;
    const bool fits = fitsInOneMessage(m.peer, m.text);
    if (!fits)
        log(QStringLiteral("a message of %1 characters does not fit in one stanza; not sent").arg(m.text.size()));
    // A message waits only when it fits, a user was asked to log in, the peer name is valid and
    // the login has not failed. Otherwise it is stored as Failed and never listed as pending.
    const bool canWait = fits && !user_.isEmpty() && isValidUserName(m.peer) && state_ != State::Failed;
    m.status = canWait ? MessagingMessage::Status::Pending : MessagingMessage::Status::Failed;
    addMessage(m);
    if (canWait) {
        pendingIds_.append(m.id);
        // Otherwise it waits for transmitPending after the next connection.
        if (state_ == State::Connected && link_->isEstablished())
            transmit(m);
    }
    const QString id = m.id;
    deliver();
    return id;
}

void MessagingClient::transmitPending()
{
    const QList<QString> ids = pendingIds_;
    for (const QString& id : ids) {
        if (const auto m = store_.outgoing(account_, id))
            transmit(*m);
    }
}

void MessagingClient::transmit(const MessagingMessage& message)
{
    // Peers are always addressed in the client's own domain.
    link_->sendMessage(QStringLiteral("%1@%2").arg(message.peer, domain_), message.id, message.text);
    // The server answers pings in order: its answer to this one says that
    // everything sent before it was taken.
    ackOf_.insert(message.id, sendPing());
}

int MessagingClient::sendPing()
{
    // Ping numbers start at 1 and only rise for the client's life, across connections.
    const int ack = ++nextAck_;
    link_->sendPing(domain_, QLatin1String(kAckPrefix) + QString::number(ack));
    // The oldest unanswered ping sets the deadline; answers move it on.
    if (!answerTimer_)
        armAnswerTimer();
    return ack;
}

void MessagingClient::armAnswerTimer()
{
    answerTimer_ = Timer::singleShot(answerTimeout_, this, [this] {
        answerTimer_ = nullptr;
        connectionTimedOut(QStringLiteral("no answer to a ping"));
        deliver();
    });
}

// Whether a stanza's sender is our server: no sender, the server's domain,
// or our own address.
bool MessagingClient::fromServer(const QString& from) const
{
    // A stanza without a sender comes from the server.
    if (from.isNull())
        return true;
    if (from.compare(domain_, Qt::CaseInsensitive) == 0)
        return true;
    return bareAddress(from).compare(user_ + QLatin1Char('@') + domain_, Qt::CaseInsensitive) == 0;
}

void MessagingClient::ackStanza(const XmppEvent& event)
{
    if (event.id.isNull() || event.type != QLatin1String("result"))
        return;
    // Only the server answers our pings: another user cannot mark ours as taken.
    if (!fromServer(event.from))
        return;
    if (!event.id.startsWith(QLatin1String(kAckPrefix)))
        return;
    bool ok = false;
    const int ack = event.id.mid(int(qstrlen(kAckPrefix))).toInt(&ok);
    // Rejects text that is not a number, zero or less, and numbers never sent: "ack-7" when only 5
    // pings went out.
    if (!ok || ack <= 0 || ack > nextAck_)
        return;
    // A late answer to an older ping cannot move the mark back.
    answeredAck_ = std::max(answeredAck_, ack);
    if (answerTimer_)
        answerTimer_->invalidate();
    answerTimer_ = nullptr;
    // With pings 4 and 5 still out after 3 is answered, a new timer gives them a full
    // answerTimeout from now.
    if (answeredAck_ < nextAck_)
        armAnswerTimer();
    QList<QString> still;
    for (const QString& id : std::as_const(pendingIds_)) {
        const int mine = ackOf_.value(id, -1);
        // The server answers in order, so any answered ping at or after a message's own confirms
        // it: a message tied to ping 3 turns Sent when 3 or 4 is answered. Messages not yet
        // transmitted (-1) stay.
        if (mine >= 0 && mine <= ack) {
            ackOf_.remove(id);
            drops_.remove(id);
            setStatus(id, MessagingMessage::Status::Sent, {MessagingMessage::Status::Pending});
        } else if (store_.outgoing(account_, id)) {
            still.append(id);
        }
    }
    pendingIds_ = still;
}

void MessagingClient::failPending()
{
    // The lists are emptied before the statuses change, so the client's bookkeeping is settled
    // before their signals are queued.
    const QList<QString> ids = pendingIds_;
    pendingIds_.clear();
    ackOf_.clear();
    drops_.clear();
    for (const QString& id : ids)
        setStatus(id, MessagingMessage::Status::Failed, {MessagingMessage::Status::Pending});
}

void MessagingClient::messageStanza(const XmppEvent& event)
{
    if (event.type == QLatin1String("error")) {
        // The server could not deliver one of ours: only the server, or the
        // peer it went to, can say so.
        if (event.id.isNull())
            return;
        const auto m = store_.outgoing(account_, event.id);
        if (!m)
            return;
        const bool fromPeer =
            bareAddress(event.from).compare(m->peer + QLatin1Char('@') + domain_, Qt::CaseInsensitive) == 0;
        if (!fromPeer && !fromServer(event.from))
            return;
        pendingIds_.removeAll(event.id);
        ackOf_.remove(event.id);
        drops_.remove(event.id);
        // No `from` list: the message fails even when it was already marked Sent.
        setStatus(event.id, MessagingMessage::Status::Failed);
        return;
    }
    // A stanza without a type is taken as chat.
    if (!event.type.isNull() && event.type != QLatin1String("chat") && event.type != QLatin1String("normal"))
        return; // group chat and headlines are not ours
    if (event.from.isNull())
        return;
    // Only users of our own domain: "user@domain[/resource]".
    const QString jid = bareAddress(event.from);
    const qsizetype at = jid.indexOf(QLatin1Char('@'));
    // No '@', or an empty user name before it.
    if (at <= 0)
        return;
    // The server folds the case of user names.
    const QString peer = jid.left(at).toLower();
    // Senders of other domains, and names that fail isValidUserName, are ignored.
    if (jid.mid(at + 1).compare(domain_, Qt::CaseInsensitive) != 0 || !isValidUserName(peer))
        return;
    if (event.body.isNull())
        return; // typing notices and the like
    MessagingMessage m;
    m.text = cleanText(event.body);
    m.peer = peer;
    // Without an id from the server, the message gets a local one from the same counter as sent
    // messages.
    m.id = event.id.isNull() ? QStringLiteral("in-%1").arg(++nextId_) : event.id;
    m.outgoing = false;
    m.status = MessagingMessage::Status::Received;
    m.time = Date::now();
    // A message stored by the server keeps its stamp when it parses; otherwise it takes the time
    // of arrival.
    if (!event.delayStamp.isEmpty()) {
        const QDateTime t = QDateTime::fromString(event.delayStamp, Qt::ISODateWithMs);
        if (t.isValid())
            m.time = Date::fromDateTime(t);
    }
    addMessage(m);
}

} // namespace kit
