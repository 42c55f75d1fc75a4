/*
 * Runs a private XMPP server for one test through the scripts/xmpp shell script. The constructor
 * makes a fresh temporary run folder under the build folder. start runs the script's start verb,
 * then reads the port and domain the script wrote to an env file in that folder. stop runs the
 * stop verb, and the destructor stops a server still marked running.
 */
#include "tests/support/XmppServer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace testing_support {

XmppServer::XmppServer()
{
    // The base folder is made first because the temporary folder is created inside it.
    const QString base = QStringLiteral(VELTORA_BINARY_DIR "/xmpp-tests");
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + "/run-XXXXXX");
}

XmppServer::~XmppServer()
{
    if (running_)
        stop();
}

QString XmppServer::folder() const { return dir_->path(); }
QString XmppServer::config() const { return dir_->path() + "/prosody.cfg.lua"; }
QString XmppServer::caFile() const { return dir_->path() + "/certs/" + domain_ + ".crt"; }

bool XmppServer::run(const QString& verb)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(VELTORA_SOURCE_DIR "/scripts/xmpp"), verb, dir_->path()});
    // A script that runs past 60 s, crashes or exits with a nonzero code counts as failed; its
    // merged output goes to the warning log.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "scripts/xmpp" << verb << "failed:" << p.readAll();
        return false;
    }
    return true;
}

bool XmppServer::start()
{
    if (!dir_->isValid() || !run(QStringLiteral("start")))
        return false;
    QFile env(dir_->path() + "/env");
    if (!env.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(env.readAll());
    static const QRegularExpression portRe(QStringLiteral("VELTORA_MESSAGING_PORT=(\\d+)"));
    static const QRegularExpression domainRe(QStringLiteral("VELTORA_MESSAGING_DOMAIN=(\\S+)"));
    port_ = portRe.match(text).captured(1).toInt();
    domain_ = domainRe.match(text).captured(1);
    // A missing key leaves port 0 or an empty domain, and start then answers false.
    running_ = port_ > 0 && !domain_.isEmpty();
    return running_;
}

bool XmppServer::stop()
{
    // Cleared before the script runs, so even a failed stop leaves the object not running and the
    // destructor does not try again.
    running_ = false;
    return run(QStringLiteral("stop"));
}

} // namespace testing_support
