#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A prosody of the test's own, started with scripts/xmpp in a fresh folder
// under the build folder, on a free port of 127.0.0.1; stopped (by its pid)
// when the object goes. Each test has its own, so tests that run at once
// never share accounts or stored messages, and a test may stop and start its
// server again (same port, same data).
class XmppServer {
public:
    XmppServer();
    ~XmppServer();

    bool start();
    bool stop();
    bool isRunning() const { return running_; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    QString domain() const { return domain_; }
    QString config() const;
    // The server's certificate (made by scripts/xmpp), which clients trust.
    QString caFile() const;
    QString folder() const;

private:
    bool run(const QString& verb);

    std::unique_ptr<QTemporaryDir> dir_;
    int port_ = 0;
    QString domain_;
    bool running_ = false;
};

} // namespace testing_support
