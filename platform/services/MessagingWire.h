#pragma once

#include <QString>
#include <QtGlobal>

namespace kit {

// The messaging client's line to its server. libstrophe reaches it through a
// loopback socket of this process; this side does the TLS (STARTTLS,
// checking the server's certificate against the configured one, or the
// system's when none is configured), and passes what the server sends
// through an XmlStanzaGate before libstrophe parses any of it, so a stanza
// nested too deep or grown too large is dropped before it is built into a
// tree or rendered. Where TLS is not required and the server offers none, the
// server's offer of login mechanisms is cut to SCRAM before libstrophe sees
// it, so the password never travels in the clear; a server that offers no
// SCRAM is refused.
//
// It is made by the network engine (its sockets and TLS are Qt Network's),
// so the engine's libraries load with the first wire, not at start.
class MessagingWire {
public:
    struct Options {
        QString host; // an address
        int port = 0;
        QString domain;
        bool requireTls = true;
        QString caFile; // the certificate(s) to trust; empty: the system's
        int maxDepth = 32;
        qsizetype maxStanzaBytes = 512 * 1024;
    };
    enum class Failure {
        None,
        Insecure, // no TLS where it is required, or no safe login without it
        Tls,      // the TLS handshake failed (an untrusted certificate)
        Broken,   // the server broke the stream
    };

    // A new wire; null, with a warning saying why, when the network engine
    // cannot be loaded. Main thread.
    static MessagingWire* make(const Options& options);
    virtual ~MessagingWire() = default;

    // Listens on loopback and connects to the server; answers the loopback
    // port for libstrophe, 0 when nothing could listen.
    virtual quint16 start() = 0;
    // libstrophe's socket: only its connection is taken on the loopback port.
    virtual void setClientSocket(int fd) = 0;

    virtual Failure failure() const = 0;
    virtual QString failureText() const = 0;
    virtual bool isEncrypted() const = 0;
    virtual int droppedStanzas() const = 0;
    // Closes both sides.
    virtual void close() = 0;
    // Closes both sides and deletes the wire once the current event is done.
    virtual void release() = 0;

    // The network engine's maker of wires.
    static constexpr const char* kEntryPoint = "kit_net_engine_make_messaging_wire";
};

} // namespace kit
