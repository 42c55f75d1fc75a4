#pragma once

#include "platform/ui/view/View.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <memory>

namespace kit {

// Text with attributes: runs of characters in a font and colour, and
// attachments (a view of a given size standing in the text as one
// character, U+FFFC, centred on the line). A rich label lays it out.
class RichText {
public:
    struct Attachment {
        QPointer<View> view; // shown by the label that lays the text out
        QSizeF size;
    };
    struct Run {
        QString text; // one U+FFFC for an attachment
        QFont font;
        QColor color = Qt::black;
        std::shared_ptr<Attachment> attachment;
    };

    RichText() = default;
    explicit RichText(const QString& text, const QFont& font = QFont(), const QColor& color = Qt::black);
    // One attachment character (the text takes the view's ownership over
    // to the label that shows it).
    static RichText attachment(View* view, const QSizeF& size);

    QString plainText() const;
    int length() const { return int(plainText().size()); }
    const QList<Run>& runs() const { return runs_; }
    QList<Attachment> attachments() const;

    // The font of every text run.
    void setFont(const QFont& font);
    // Replaces the characters [start, start + length) by other.
    void replaceRange(int start, int length, const RichText& other);
    void append(const RichText& other);

    // One laid-out piece: a run's characters on a line, or an attachment.
    struct Placed {
        QString text;
        QFont font;
        QColor color;
        std::shared_ptr<Attachment> attachment;
        QRectF rect;     // where it stands
        double baseline; // text baseline (y)
    };
    // Lays the text out in the given width (wrapping at characters; an
    // unbounded width when width <= 0). Answers the pieces and the size used.
    QList<Placed> layout(double width, QSizeF* used = nullptr) const;
    QSizeF boundingSize(double width) const;

private:
    void normalize();
    QList<Run> runs_;
};

// A label showing rich text over any number of lines.
class RichLabel : public View {
    Q_OBJECT
public:
    explicit RichLabel(QWidget* parent = nullptr);

    const RichText& attributedText() const { return text_; }
    void setAttributedText(const RichText& text);
    // Sets the font over the whole text.
    void setFont(const QFont& font);
    QString text() const { return text_.plainText(); }
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) { lines_ = lines; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;

private:
    void placeAttachments();
    RichText text_;
    int lines_ = 1;
};

} // namespace kit
