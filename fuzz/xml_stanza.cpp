// The messaging stream's gate: whatever the peer sends, no piece passes larger
// than the bound, and what passes does not depend on how the bytes were cut
// into reads (the stream's own bytes between stanzas pass as they come, so
// only their sum is compared).
#include "platform/services/XmlStanzaGate.h"

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kDepth = 8;
constexpr qsizetype kBytes = 512;

QList<kit::XmlStanzaGate::Piece> passThrough(const QByteArray& bytes, qsizetype stride, bool* failed)
{
    kit::XmlStanzaGate gate(kDepth, kBytes);
    QList<kit::XmlStanzaGate::Piece> out;
    for (qsizetype at = 0; at < bytes.size(); at += stride) {
        for (const kit::XmlStanzaGate::Piece& piece : gate.take(bytes.mid(at, stride))) {
            if (piece.bytes.size() > kBytes)
                std::abort();
            if (!piece.stanza && !out.isEmpty() && !out.last().stanza)
                out.last().bytes.append(piece.bytes);
            else
                out.append(piece);
        }
    }
    *failed = gate.failed();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype stride = 1 + data[0] % 97;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    bool failedWhole = false;
    bool failedCut = false;
    const QList<kit::XmlStanzaGate::Piece> whole = passThrough(bytes, bytes.size() + 1, &failedWhole);
    const QList<kit::XmlStanzaGate::Piece> cut = passThrough(bytes, stride, &failedCut);
    if (failedWhole != failedCut)
        std::abort();
    // Once the stream has failed only the stanzas that passed matter: the
    // text before the fault passed in as many pieces as it was read in.
    const auto kept = [failed = failedWhole](const QList<kit::XmlStanzaGate::Piece>& pieces) {
        QList<kit::XmlStanzaGate::Piece> out;
        for (const kit::XmlStanzaGate::Piece& piece : pieces) {
            if (piece.stanza || !failed)
                out.append(piece);
        }
        return out;
    };
    const QList<kit::XmlStanzaGate::Piece> a = kept(whole);
    const QList<kit::XmlStanzaGate::Piece> b = kept(cut);
    if (a.size() != b.size())
        std::abort();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].bytes != b[i].bytes || a[i].stanza != b[i].stanza)
            std::abort();
    }
    return 0;
}
