// What reaches the messaging library's parser: the gate in front of it.
#include "platform/services/XmlStanzaGate.h"

#include <gtest/gtest.h>

using kit::XmlStanzaGate;

namespace {

const QByteArray kHeader = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                           "xmlns:stream='http://etherx.jabber.org/streams' from='localhost' version='1.0'>";

// Feeds `data` in chunks of `chunk` bytes; answers the stanzas that passed
// and all bytes that passed.
struct Passed {
    QList<QByteArray> stanzas;
    QByteArray bytes;
};
Passed feed(XmlStanzaGate& gate, const QByteArray& data, qsizetype chunk)
{
    Passed out;
    for (qsizetype at = 0; at < data.size(); at += chunk) {
        for (const XmlStanzaGate::Piece& p : gate.take(data.mid(at, chunk))) {
            out.bytes += p.bytes;
            if (p.stanza)
                out.stanzas << p.bytes;
        }
    }
    return out;
}

QByteArray nested(int depth)
{
    return "<message from='a@localhost' type='chat'>" + QByteArray("<x>").repeated(depth)
           + QByteArray("</x>").repeated(depth) + "</message>";
}

TEST(XmlStanzaGate, PassesAWellFormedStreamUnchangedWhateverTheChunks)
{
    const QByteArray stanza1 = "<message to='b@localhost' id=\"q>1\"><body>a &lt; b &amp; c's</body></message>";
    const QByteArray stanza2 = "<iq type='result' id='ack-1'/>";
    const QByteArray restart = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' version='1.0'>";
    const QByteArray features = "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/></stream:features>";
    const QByteArray stream = kHeader + stanza1 + " \n" + stanza2 + restart + features + "</stream:stream>";
    for (const qsizetype chunk : {qsizetype(1), qsizetype(7), stream.size()}) {
        SCOPED_TRACE(chunk);
        XmlStanzaGate gate(32, 4096);
        const Passed passed = feed(gate, stream, chunk);
        EXPECT_EQ(passed.bytes, stream);
        EXPECT_EQ(passed.stanzas, (QList<QByteArray>{stanza1, stanza2, features}));
        EXPECT_FALSE(gate.failed());
        EXPECT_EQ(gate.dropped(), 0);
    }
}

// A message nesting 90,000 elements (it crashed the library rendering it)
// and one past the size bound are dropped; the stream goes on with the next.
TEST(XmlStanzaGate, DropsStanzasTooDeepOrTooLargeAndGoesOn)
{
    const QByteArray after = "<message type='chat'><body>next</body></message>";
    const struct {
        const char* name;
        QByteArray stanza;
    } cases[] = {
        {"90,000 deep", nested(90000)},
        {"just too deep", nested(32)},
        {"too large", "<message><body>" + QByteArray(20000, 'x') + "</body></message>"},
        {"too large in its tag", "<message a='" + QByteArray(20000, 'x') + "'/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlStanzaGate gate(32, 16 * 1024);
        const Passed passed = feed(gate, kHeader + c.stanza + after, 4096);
        EXPECT_EQ(gate.dropped(), 1);
        EXPECT_FALSE(gate.failed());
        EXPECT_EQ(passed.stanzas, QList<QByteArray>{after});
    }
    // Within the bound, nesting passes.
    XmlStanzaGate gate(32, 16 * 1024);
    EXPECT_EQ(feed(gate, kHeader + nested(30), 4096).stanzas, QList<QByteArray>{nested(30)});
}

// A CDATA section ends at "]]>" and a comment at "-->", as the library's
// parser reads them: nesting after a section's end counts, whatever a later
// "-->" says, and markup-like text inside either counts for nothing.
TEST(XmlStanzaGate, CdataAndCommentsEndWhereTheParserEndsThem)
{
    const QByteArray after = "<message type='chat'><body>next</body></message>";
    const QByteArray deep = QByteArray("<x>").repeated(40) + QByteArray("</x>").repeated(40);
    const struct {
        const char* name;
        QByteArray stanza;
        bool passes;
    } cases[] = {
        {"deep after a CDATA section, a comment's end after it",
         "<message type='chat'><body><![CDATA[hi]]>" + deep + "--></body></message>", false},
        {"deep after a CDATA section ending in ']]]>'",
         "<message type='chat'><body><![CDATA[a]]]>" + deep + "--></body></message>", false},
        {"deep after a comment",
         "<message type='chat'><body><!-- hi -->" + deep + "</body></message>", false},
        {"tags and '-->' inside a CDATA section",
         "<message type='chat'><body><![CDATA[" + deep + "--> <a>]]></body></message>", true},
        {"tags and ']]>' inside a comment",
         "<message type='chat'><body><!--" + deep + " ]]> <a>--></body></message>", true},
        {"a comment's opening dashes are not its end",
         "<message type='chat'><body><!-->" + deep + "--></body></message>", true},
    };
    for (const auto& c : cases) {
        for (const qsizetype chunk : {qsizetype(1), qsizetype(4096)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", chunks of " << chunk);
            XmlStanzaGate gate(32, 16 * 1024);
            const Passed passed = feed(gate, kHeader + c.stanza + after, chunk);
            EXPECT_FALSE(gate.failed());
            EXPECT_EQ(gate.dropped(), c.passes ? 0 : 1);
            EXPECT_EQ(passed.stanzas, c.passes ? (QList<QByteArray>{c.stanza, after}) : QList<QByteArray>{after});
        }
    }
    // A document type declaration has no place in the stream, in a stanza or not.
    XmlStanzaGate gate(32, 16 * 1024);
    const Passed passed = feed(gate, kHeader + "<message><body><!DOCTYPE x>" + deep + "--></body></message>" + after, 4096);
    EXPECT_TRUE(gate.failed());
    EXPECT_TRUE(passed.stanzas.isEmpty());
}

TEST(XmlStanzaGate, AStreamTagPastTheBoundOrMarkupOutsideStanzasStopsEverything)
{
    const QByteArray hugeHeader = "<stream:stream a='" + QByteArray(20000, 'x') + "'>";
    // Text between stanzas passes read by read, but its run is bounded all the same.
    const QByteArray endlessText = kHeader + QByteArray(20000, ' ') + "<message/>";
    for (const QByteArray& stream : {hugeHeader, kHeader + "<!-- a comment --><message/>", endlessText}) {
        for (const qsizetype chunk : {qsizetype(100), qsizetype(4096), stream.size()}) {
            SCOPED_TRACE(chunk);
            XmlStanzaGate gate(32, 16 * 1024);
            const Passed passed = feed(gate, stream, chunk);
            EXPECT_TRUE(gate.failed());
            EXPECT_TRUE(passed.stanzas.isEmpty());
        }
    }
}

} // namespace
