/*
 * Keeps rich text as a list of runs, each either text in one font and colour or a single U+FFFC
 * carrying an attachment, and lays it out grapheme by grapheme into lines. RichLabel draws the
 * text pieces of that layout and gives each attachment view the frame the layout assigns it. Edits
 * rebuild the run list and then join neighbouring text runs that match in font and colour. Nothing
 * is cached: placing attachments and drawing each lay the text out again at the current width.
 */
#include "platform/ui/controls/RichText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace kit {

namespace {
const QChar kObject(0xFFFC);
}

RichText::RichText(const QString& text, const QFont& font, const QColor& color)
{
    // An empty string adds no run.
    if (!text.isEmpty())
        runs_.append(Run{text, font, color, nullptr});
}

RichText RichText::attachment(View* view, const QSizeF& size)
{
    RichText t;
    auto a = std::make_shared<Attachment>();
    a->view = view;
    a->size = size;
    // The run's font and colour are not used for drawing. The attachment is held by shared
    // pointer, so copies of this text refer to the same attachment.
    t.runs_.append(Run{QString(kObject), QFont(), Qt::black, a});
    return t;
}

QString RichText::plainText() const
{
    QString s;
    for (const Run& r : runs_)
        s += r.text;
    return s;
}

QList<RichText::Attachment> RichText::attachments() const
{
    QList<Attachment> out;
    for (const Run& r : runs_)
        if (r.attachment)
            out.append(*r.attachment);
    return out;
}

void RichText::setFont(const QFont& font)
{
    // Runs are not joined afterwards; layout still merges same-font pieces on a line for drawing.
    for (Run& r : runs_)
        if (!r.attachment)
            r.font = font;
}

void RichText::append(const RichText& other)
{
    runs_ += other.runs_;
    normalize();
}

void RichText::replaceRange(int start, int length, const RichText& other)
{
    QList<Run> out;
    int pos = 0;
    bool inserted = false;
    // A negative length counts as 0, which turns the call into an insertion at start.
    const int end = start + std::max(0, length);
    // Puts other's runs in once, at the first place at or after the end of the range.
    auto insert = [&] {
        if (!inserted)
            out += other.runs_;
        inserted = true;
    };
    for (const Run& r : runs_) {
        const int n = int(r.text.size());
        const int a = pos, b = pos + n;
        pos = b;
        // Runs wholly outside the range are kept. The first run starting at or after end gets
        // other inserted in front of it.
        if (b <= start || a >= end) {
            if (a >= end)
                insert();
            out.append(r);
            continue;
        }
        // The run overlaps the range: keep what lies outside it.
        if (a < start) {
            Run head = r;
            head.text = r.text.left(start - a);
            out.append(head);
        }
        // Runs "abc","def" with replaceRange(2, 2, X): end is 4, so this gives "ab", then X, then
        // the tail "ef" of the second run.
        insert();
        // An attachment is one character, so whenever it overlaps the range it lies wholly inside
        // it and is dropped whole.
        if (b > end && !r.attachment) {
            Run tail = r;
            tail.text = r.text.mid(end - a);
            out.append(tail);
        }
    }
    // Covers a range that starts at or after the last character, such as start = length, by
    // appending other at the end.
    insert();
    runs_ = out;
    normalize();
}

void RichText::normalize()
{
    QList<Run> out;
    for (const Run& r : runs_) {
        // Empty runs are dropped. Adjacent text runs with equal font and colour join; attachments
        // never join.
        if (r.text.isEmpty())
            continue;
        if (!out.isEmpty() && !r.attachment && !out.last().attachment && out.last().font == r.font
            && out.last().color == r.color)
            out.last().text += r.text;
        else
            out.append(r);
    }
    runs_ = out;
}

QList<RichText::Placed> RichText::layout(double width, QSizeF* used) const
{
    // One grapheme or attachment, with its advance and its extent above and below the baseline.
    struct Item {
        QString text;
        const Run* run;
        double w, ascent, descent;
    };
    // Break into characters as the reader sees them.
    QList<Item> items;
    for (const Run& r : runs_) {
        if (r.attachment) {
            // An attachment's height is split evenly about the baseline: a view 20 high counts 10
            // above and 10 below.
            items.append({r.text, &r, r.attachment->size.width(), r.attachment->size.height() / 2,
                          r.attachment->size.height() / 2});
            continue;
        }
        const QFontMetricsF fm(r.font);
        // Grapheme boundaries keep combining marks and surrogate pairs in one item, so a line
        // never breaks inside them.
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, r.text);
        qsizetype last = 0;
        while (f.toNextBoundary() != -1) {
            const QString g = r.text.mid(last, f.position() - last);
            last = f.position();
            items.append({g, &r, fm.horizontalAdvance(g), fm.ascent(), fm.descent()});
        }
    }
    QList<Placed> out;
    double y = 0, maxW = 0;
    int i = 0;
    while (i < items.size()) {
        // One line: as many items as fit (at least one).
        int j = i;
        double x = 0, ascent = 0, descent = 0;
        while (j < items.size()) {
            const Item& it = items[j];
            if (it.text == QLatin1String("\n")) {
                ++j;
                break;
            }
            // The j > i test puts at least one item on every line, even one wider than width, so
            // the loop always advances. With width 50 and advances 20, 20, 20, the first line
            // takes two items and the next takes one.
            if (width > 0 && j > i && x + it.w > width)
                break;
            x += it.w;
            ascent = std::max(ascent, it.ascent);
            descent = std::max(descent, it.descent);
            ++j;
        }
        // A line holding only a newline has no extent of its own, so it takes the height of its
        // first item's font.
        if (ascent + descent <= 0) {
            const QFontMetricsF fm(items[i].run->font);
            ascent = fm.ascent();
            descent = fm.descent();
        }
        const double baseline = y + ascent;
        double cx = 0;
        for (int k = i; k < j; ++k) {
            const Item& it = items[k];
            if (it.text == QLatin1String("\n"))
                continue;
            Placed p;
            p.text = it.text;
            p.font = it.run->font;
            p.color = it.run->color;
            p.attachment = it.run->attachment;
            p.baseline = baseline;
            // Attachments stand centred on the line.
            const double h = it.ascent + it.descent;
            // Attachments are centred in the line's full height. Text sits on the shared baseline,
            // its top at the baseline minus its own ascent.
            p.rect = it.run->attachment ? QRectF(cx, y + (ascent + descent - h) / 2, it.w, h)
                                        : QRectF(cx, baseline - it.ascent, it.w, h);
            // Runs of text on a line are merged for drawing.
            if (!p.attachment && !out.isEmpty() && !out.last().attachment && out.last().baseline == baseline
                && out.last().font == p.font && out.last().color == p.color
                && qFuzzyCompare(out.last().rect.right() + 1, cx + 1)) {
                // Joins when the previous text piece has the same baseline, font and colour and
                // ends where this one starts. Adding 1 to both sides keeps qFuzzyCompare usable
                // when both are 0.
                out.last().text += p.text;
                out.last().rect.setRight(cx + it.w);
            } else {
                out.append(p);
            }
            cx += it.w;
        }
        // The size used is the widest line by the sum of each line's ascent plus descent; empty
        // text gives 0 by 0.
        maxW = std::max(maxW, cx);
        y += ascent + descent;
        i = j;
    }
    if (used)
        *used = QSizeF(maxW, y);
    return out;
}

QSizeF RichText::boundingSize(double width) const
{
    QSizeF s;
    layout(width, &s);
    return s;
}

RichLabel::RichLabel(QWidget* parent)
    : View(parent)
{
    setUserInteractionEnabled(false);
    setBackgroundColor(Qt::transparent);
}

void RichLabel::setAttributedText(const RichText& text)
{
    // Attachment views of the old text that the new one does not keep go.
    const QList<RichText::Attachment> keep = text.attachments();
    // Old attachment views that the new text does not hold are removed and deleted later. Kept
    // views stay where they are.
    for (const RichText::Attachment& a : text_.attachments()) {
        const bool kept = std::any_of(keep.begin(), keep.end(), [&](const auto& k) { return k.view == a.view; });
        if (!kept && a.view) {
            a.view->removeFromSuperview();
            a.view->deleteLater();
        }
    }
    text_ = text;
    // Views already in this label are not added again.
    for (const RichText::Attachment& a : text_.attachments())
        if (a.view && a.view->superview() != this)
            addSubview(a.view);
    placeAttachments();
    update();
}

void RichLabel::setFont(const QFont& font)
{
    text_.setFont(font);
    placeAttachments();
    update();
}

// Only the width bounds the layout; the height asked for plays no part.
QSizeF RichLabel::sizeThatFits(const QSizeF& size) const { return text_.boundingSize(size.width()); }

void RichLabel::layoutSubviews() { placeAttachments(); }

void RichLabel::placeAttachments()
{
    // Lays the text out at the bounds width to frame each attachment view. Views therefore move on
    // every layout pass and every text or font change.
    for (const RichText::Placed& p : text_.layout(bounds().width()))
        if (p.attachment && p.attachment->view)
            p.attachment->view->setFrame(p.rect);
}

void RichLabel::draw(QPainter& painter)
{
    painter.save();
    // Lines that run past the bottom are cut off.
    painter.setClipRect(bounds(), Qt::IntersectClip);
    for (const RichText::Placed& p : text_.layout(bounds().width())) {
        if (p.attachment)
            continue;
        painter.setFont(p.font);
        painter.setPen(p.color);
        // Text pieces are drawn from their baseline. Attachments were skipped above because their
        // own views draw them.
        painter.drawText(QPointF(p.rect.left(), p.baseline), p.text);
    }
    painter.restore();
}

} // namespace kit
