#pragma once

#include <QByteArray>
#include <optional>

namespace standin {

// What a test makes the stand-in do with the next request(s) to one path.
// Fields left unset keep the route's own answer: setting only `contentType`
// sends the route's reply under another content type; setting `body` replaces
// the reply (a path with no route can be answered this way too).
struct ScriptedReply {
    std::optional<int> status;
    std::optional<QByteArray> contentType; // an empty value sends no Content-Type
    std::optional<QByteArray> body;
    double delay = 0;   // seconds of real time before the reply goes out
    // Close the connection without replying (after the delay). The client's
    // network layer may send a GET once more on a fresh connection when the
    // first closes before any reply: script enough drops for that.
    bool drop = false;
    // Keep the reply (or the drop) until ApiServer::release() for the path,
    // so a test decides when the answer comes.
    bool hold = false;

    static ScriptedReply dropped() { ScriptedReply s; s.drop = true; return s; }
    static ScriptedReply held() { ScriptedReply s; s.hold = true; return s; }
    static ScriptedReply delayed(double seconds) { ScriptedReply s; s.delay = seconds; return s; }
    static ScriptedReply raw(int status, const QByteArray& contentType, const QByteArray& body)
    {
        ScriptedReply s;
        s.status = status;
        s.contentType = contentType;
        s.body = body;
        return s;
    }
};

} // namespace standin
