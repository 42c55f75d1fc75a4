#include "standin/ServiceDesk.h"

#include "standin/SampleData.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <memory>
#include <vector>

namespace standin {

std::optional<MessagingServer> MessagingServer::fromEnvironment()
{
    MessagingServer s;
    s.host = qEnvironmentVariable("VELTORA_MESSAGING_HOST");
    s.port = qEnvironmentVariable("VELTORA_MESSAGING_PORT").toInt();
    s.domain = qEnvironmentVariable("VELTORA_MESSAGING_DOMAIN");
    s.config = qEnvironmentVariable("VELTORA_XMPP_CONFIG");
    s.caFile = qEnvironmentVariable("VELTORA_MESSAGING_CAFILE");
    // A port that is not a number reads as 0 and is rejected. caFile may be empty.
    if (s.host.isEmpty() || s.port <= 0 || s.domain.isEmpty() || s.config.isEmpty())
        return std::nullopt;
    return s;
}

namespace {

// One prosodyctl run with the password twice on its input.
std::unique_ptr<QProcess> runProsodyctl(const QString& config, const QString& verb, const QString& jid,
                                        const QString& password)
{
    auto p = std::make_unique<QProcess>();
    // Output and errors are merged so that neither pipe is left unread. Nothing here reads them.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral("prosodyctl"), {QStringLiteral("--config"), config, verb, jid});
    const QByteArray line = password.toUtf8() + '\n';
    p->write(line + line);
    // Closing the input sends end of file, so prosodyctl does not wait for more lines. The process
    // is returned already started, and the caller waits on it.
    p->closeWriteChannel();
    return p;
}

bool finished(QProcess& p, QElapsedTimer& clock, double seconds)
{
    // Every wait draws on one shared deadline. For example, with 30 s allowed and 29,500 ms gone,
    // 500 ms are left. The floor of 1 ms keeps an overdue deadline from reaching waitForFinished
    // as a negative time, which would wait without limit.
    const int left = std::max<qint64>(1, qint64(seconds * 1000) - clock.elapsed());
    return p.waitForFinished(left) && p.exitStatus() == QProcess::NormalExit;
}

} // namespace

bool MessagingServer::addAccounts(const QList<QPair<QString, QString>>& accounts, double seconds) const
{
    QElapsedTimer clock;
    clock.start();
    struct Run {
        QString jid;
        QString password;
        std::unique_ptr<QProcess> process;
    };
    // All adduser runs are started before any is waited on, so they run side by side under the one
    // deadline.
    std::vector<Run> runs;
    for (const auto& [user, password] : accounts) {
        // A newline in a password would split the lines written to prosodyctl, so such an entry
        // makes the whole call return false.
        if (!kit::MessagingClient::isValidUserName(user) || password.isEmpty() || password.contains('\n'))
            return false;
        const QString jid = user + QLatin1Char('@') + domain;
        runs.push_back({jid, password, runProsodyctl(config, QStringLiteral("adduser"), jid, password)});
    }
    bool ok = true;
    for (Run& r : runs) {
        if (finished(*r.process, clock, seconds) && r.process->exitCode() == 0)
            continue;
        // adduser refuses an existing account: set its password instead.
        auto again = runProsodyctl(config, QStringLiteral("passwd"), r.jid, r.password);
        if (!finished(*again, clock, seconds) || again->exitCode() != 0)
            ok = false;
    }
    return ok;
}

QString ServiceDesk::greeting() { return QStringLiteral("您好，这里是Veltora客服，请问有什么可以帮您？"); }
QString ServiceDesk::acknowledgement() { return QStringLiteral("已收到您的消息，客服会尽快回复您。"); }

ServiceDesk::ServiceDesk(SampleData& data, const MessagingServer& server, QObject* parent)
    : QObject(parent), data_(data), server_(server), client_(new kit::MessagingClient(this))
{
    // Three random quint32 values fill 12 bytes, which become a 24-character hex password for the
    // desk's account.
    QByteArray bytes(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 3);
    password_ = QString::fromLatin1(bytes.toHex());
    client_->setServer(server.host, server.port, server.domain);
    client_->setSecurity(true, server.caFile);
    client_->setResource(QStringLiteral("desk"));
    connect(client_, &kit::MessagingClient::messageAdded, this, &ServiceDesk::answer);
}

ServiceDesk::~ServiceDesk()
{
    // The hook is cleared first, so SampleData cannot queue work on a desk that is being
    // destroyed.
    data_.setMessagingHook({});
    if (making_) {
        // The process is disconnected before it is killed, so the completion handler does not run
        // during destruction.
        making_->disconnect(this);
        making_->kill();
        making_->waitForFinished(5000);
    }
}

bool ServiceDesk::start()
{
    QList<QPair<QString, QString>> accounts = data_.messagingAccounts();
    // The desk's own account goes in the same batch, so it exists before the login below.
    accounts.append({QString::fromLatin1(kAccount), password_});
    if (!server_.addAccounts(accounts))
        return false;
    // Each hook call only queues the account. A run starts only when none is in progress, which
    // keeps it to one prosodyctl process at a time.
    data_.setMessagingHook([this](const QString& user, const QString& password) {
        toMake_.append({user, password});
        if (!making_)
            makeNextAccount();
    });
    client_->login(QString::fromLatin1(kAccount), password_);
    return true;
}

void ServiceDesk::makeNextAccount(bool asNew)
{
    if (toMake_.isEmpty())
        return;
    // The pair is copied, because the entry stays in toMake_ until its run ends and is removed in
    // `done`.
    const auto [user, password] = toMake_.first();
    const QString jid = user + QLatin1Char('@') + server_.domain;
    // adduser refuses an existing account: then its password is set instead.
    making_ = runProsodyctl(server_.config, asNew ? QStringLiteral("adduser") : QStringLiteral("passwd"), jid,
                            password)
                  .release();
    // The process is released from the unique_ptr and parented to the desk, so it is freed with
    // the desk if it is still running.
    making_->setParent(this);
    // A failed adduser keeps the entry and retries it with passwd. Only the passwd result is
    // reported for an existing user: adduser fails, passwd succeeds, and accountMade(user, true)
    // is emitted.
    auto done = [this, asNew, user](bool made) {
        making_->deleteLater();
        making_ = nullptr;
        if (!made && asNew)
            return makeNextAccount(false);
        toMake_.removeFirst();
        emit accountMade(user, made);
        makeNextAccount();
    };
    connect(making_, &QProcess::finished, this, [done](int code, QProcess::ExitStatus status) {
        done(status == QProcess::NormalExit && code == 0);
    });
    connect(making_, &QProcess::errorOccurred, this, [this, done](QProcess::ProcessError error) {
        // A process that fails to start emits no finished signal, so that case ends the run here.
        // The making_ check skips a run that has already ended.
        if (error == QProcess::FailedToStart && making_)
            done(false);
    });
}

void ServiceDesk::sendTo(const QString& user, const QString& text) { client_->send(user, text); }

void ServiceDesk::answer(const kit::MessagingMessage& message)
{
    if (message.outgoing)
        return;
    // The texts are keyed by the peer exactly as the client reports it.
    QStringList& texts = received_[message.peer];
    const bool first = texts.isEmpty();
    texts.append(message.text);
    emit messageReceived(message.peer, message.text);
    // A peer's first message gets two replies, the greeting and then the acknowledgement. Every
    // later message gets only the acknowledgement.
    if (first)
        client_->send(message.peer, greeting());
    client_->send(message.peer, acknowledgement());
}

} // namespace standin
