#pragma once

#include <QByteArray>
#include <QList>

namespace kit {

// Cuts an XMPP stream into its pieces as its bytes come in, before anything
// parses them into a tree: the stream's own tags (its header, a restart, its
// end) and the whitespace between stanzas pass at once; each top-level stanza
// passes whole once it is complete, and is dropped when it nests deeper than
// `maxDepth` or grows past `maxBytes`. Text between stanzas longer than
// `maxBytes` breaks the stream, however it is cut into reads. Whatever the peer
// sends, the gate holds at most `maxBytes` and a few counters.
class XmlStanzaGate {
public:
    struct Piece {
        QByteArray bytes;
        bool stanza = false; // a whole top-level stanza (else the stream's own bytes)
    };

    XmlStanzaGate(int maxDepth, qsizetype maxBytes) : maxDepth_(maxDepth), maxBytes_(maxBytes) {}

    // Takes the next bytes; answers what may pass, in order.
    QList<Piece> take(const QByteArray& data);
    // The peer broke the stream beyond a single stanza (a stream tag past the
    // bound, markup the stream cannot hold): nothing more passes.
    bool failed() const { return failed_; }
    // Stanzas dropped so far.
    int dropped() const { return dropped_; }
    // Forgets the stream (a new one starts on the same connection).
    void reset();

private:
    enum class State { Text, TagOpen, Tag, Quote, Declaration, Skip };
    void endOfTag();
    void finishStanza();
    void append(char c);
    void emitPending(bool stanza);

    int maxDepth_;
    qsizetype maxBytes_;
    State state_ = State::Text;
    char quote_ = 0;
    QByteArray skipUntil_; // the end of a comment, processing instruction or CDATA section
    qsizetype skipMatched_ = 0;
    int skipLead_ = 0; // bytes of the opening still to pass before its end is looked for
    bool closing_ = false; // "</...>"
    bool selfClosing_ = false;
    char last_ = 0; // the last byte inside the tag, outside quotes
    QByteArray name_;
    bool nameDone_ = false;
    int depth_ = 0;
    qsizetype textRun_ = 0; // text between stanzas since the last tag, across reads
    bool dropping_ = false;
    bool failed_ = false;
    int dropped_ = 0;
    QByteArray pending_;
    QList<Piece> out_;
};

} // namespace kit
