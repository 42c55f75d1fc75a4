#include "platform/services/XmlStanzaGate.h"

#include <algorithm>

namespace kit {

namespace {
bool isStreamTag(const QByteArray& name) { return name == "stream:stream" || name == "stream"; }

// How much of `end` the text read so far ends with, after `matched` of it
// and then `c` ("]]]>" ends a CDATA section: the third ']' still leaves two).
qsizetype nextMatch(const QByteArray& end, qsizetype matched, char c)
{
    for (qsizetype k = std::min(matched + 1, end.size()); k > 0; --k) {
        // Does (end[0..matched) + c) end with end[0..k)?
        if (end.at(k - 1) != c)
            continue;
        bool same = true;
        for (qsizetype i = 0; i < k - 1 && same; ++i)
            same = end.at(i) == end.at(matched - (k - 1) + i);
        if (same)
            return k;
    }
    return 0;
}
} // namespace

void XmlStanzaGate::reset()
{
    state_ = State::Text;
    depth_ = 0;
    textRun_ = 0;
    dropping_ = false;
    failed_ = false;
    pending_.clear();
    name_.clear();
}

void XmlStanzaGate::append(char c)
{
    if (dropping_)
        return;
    pending_.append(c);
    if (pending_.size() <= maxBytes_)
        return;
    pending_.clear();
    const bool inStanza = depth_ >= 2 || (depth_ == 1 && state_ != State::Text && !closing_ && !isStreamTag(name_));
    if (inStanza)
        dropping_ = true; // skipped to its end, then counted
    else
        failed_ = true; // a stream tag past the bound
}

void XmlStanzaGate::emitPending(bool stanza)
{
    if (!pending_.isEmpty())
        out_.append(Piece{pending_, stanza});
    pending_.clear();
}

QList<XmlStanzaGate::Piece> XmlStanzaGate::take(const QByteArray& data)
{
    out_.clear();
    for (const char c : data) {
        if (failed_)
            break;
        switch (state_) {
        case State::Text:
            if (c == '<') {
                // Text between stanzas (whitespace pings) passes before the tag.
                if (depth_ <= 1 && !dropping_)
                    emitPending(false);
                state_ = State::TagOpen;
                closing_ = selfClosing_ = nameDone_ = false;
                name_.clear();
                last_ = 0;
                textRun_ = 0;
            } else if (depth_ <= 1 && !dropping_ && ++textRun_ > maxBytes_) {
                // Text outside stanzas passes as it comes, so its bound is
                // counted here rather than on what is held.
                failed_ = true;
                pending_.clear();
                break;
            }
            append(c);
            break;
        case State::TagOpen:
            append(c);
            if (c == '/') {
                closing_ = true;
                state_ = State::Tag;
            } else if (c == '?') {
                skipUntil_ = "?>";
                skipMatched_ = 0;
                state_ = State::Skip;
            } else if (c == '!') {
                // A comment or CDATA section; a stream may not hold either
                // outside a stanza, and inside one it is skipped to its end.
                if (depth_ < 2)
                    failed_ = true;
                state_ = State::Declaration;
            } else {
                name_.append(c);
                state_ = State::Tag;
            }
            break;
        case State::Declaration:
            // "<!--" opens a comment, which ends at "-->"; "<![" a CDATA
            // section, which ends at "]]>" (a "-->" inside it is text, and
            // what follows its end is markup again). Anything else (a
            // document type) has no place in the stream.
            append(c);
            if (c == '-') {
                skipUntil_ = "-->";
                skipLead_ = 1; // the opening's second dash
            } else if (c == '[') {
                skipUntil_ = "]]>";
                skipLead_ = 0;
            } else {
                failed_ = true;
                pending_.clear();
                break;
            }
            skipMatched_ = 0;
            state_ = State::Skip;
            break;
        case State::Skip:
            append(c);
            if (skipLead_ > 0) {
                --skipLead_;
                break;
            }
            skipMatched_ = nextMatch(skipUntil_, skipMatched_, c);
            if (skipMatched_ == skipUntil_.size()) {
                state_ = State::Text;
                if (depth_ <= 1)
                    emitPending(false); // the XML declaration, before the stream or its restart
            }
            break;
        case State::Quote:
            append(c);
            if (c == quote_)
                state_ = State::Tag;
            break;
        case State::Tag:
            append(c);
            if (c == '"' || c == '\'') {
                quote_ = c;
                nameDone_ = true;
                state_ = State::Quote;
            } else if (c == '>') {
                selfClosing_ = !closing_ && last_ == '/';
                state_ = State::Text;
                endOfTag();
            } else {
                const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
                if (space || c == '/')
                    nameDone_ = true;
                else if (!nameDone_ && name_.size() < 64)
                    name_.append(c);
                if (!space)
                    last_ = c;
            }
            break;
        }
    }
    // Text between stanzas (whitespace pings) passes as it comes.
    if (state_ == State::Text && depth_ <= 1 && !dropping_)
        emitPending(false);
    QList<Piece> result;
    result.swap(out_);
    return result;
}

// A top-level stanza ended: it passes whole, or counts as dropped.
void XmlStanzaGate::finishStanza()
{
    if (dropping_)
        ++dropped_;
    else
        emitPending(true);
    dropping_ = false;
    pending_.clear();
}

void XmlStanzaGate::endOfTag()
{
    if (closing_) {
        if (depth_ <= 1) {
            // The end of the stream.
            depth_ = 0;
            emitPending(false);
            return;
        }
        --depth_;
        if (depth_ == 1)
            finishStanza();
        return;
    }
    if (depth_ == 0 || (depth_ == 1 && isStreamTag(name_))) {
        // The stream's header, or a new one after TLS or a login.
        depth_ = 1;
        emitPending(false);
        return;
    }
    if (selfClosing_) {
        if (depth_ == 1)
            finishStanza();
        return;
    }
    ++depth_;
    if (depth_ > maxDepth_ + 1 && !dropping_) {
        dropping_ = true;
        pending_.clear();
    }
}

} // namespace kit
