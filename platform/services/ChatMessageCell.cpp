/*
 * Builds and lays out one chat row in the content view: a time label, a rounded bubble holding the
 * message text, and a status label. setMessage() fills these views, picks the side and colours
 * from the message's direction, and lays the row out at once. heightFor() and layoutSubviews()
 * both measure through textSize() at the same inner width, so the row height that was measured
 * matches the bubble that is drawn.
 */
#include "platform/services/ChatMessageCell.h"

#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// Measures the text wrapped at maxWidth with no line limit and rounds up to whole pixels. It
// clamps the width to maxWidth and keeps a minimum height of 18. For example, 120.3 × 10 becomes
// 121 × 18.
QSizeF textSize(const QString& text, double maxWidth)
{
    const QSizeF s = Label::measure(text, Font::system(ChatMessageCell::kFontSize), maxWidth, 0);
    return QSizeF(std::min(std::ceil(s.width()), maxWidth), std::ceil(std::max(s.height(), 18.0)));
}
} // namespace

ChatMessageCell::ChatMessageCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setShowsSeparator(false);
    setBackgroundColor(Color::clear());
    time_ = new Label(contentView());
    time_->setFont(Font::system(11));
    time_->setTextColor(Color::white(0.55));
    time_->setTextAlignment(Qt::AlignHCenter);
    bubble_ = new View(contentView());
    bubble_->setCornerRadius(8);
    text_ = new Label(bubble_);
    text_->setFont(Font::system(kFontSize));
    text_->setNumberOfLines(0);
    status_ = new Label(contentView());
    status_->setObjectName(QStringLiteral("status"));
    status_->setFont(Font::system(11));
    status_->setTextAlignment(Qt::AlignRight);
}

void ChatMessageCell::setMessage(const MessagingMessage& message, const QString& shownText, const QString& timeText)
{
    outgoing_ = message.outgoing;
    time_->setText(timeText);
    // An empty time hides the label, and layoutSubviews then skips the time band.
    time_->setViewHidden(timeText.isEmpty());
    text_->setText(shownText);
    bubble_->setBackgroundColor(outgoing_ ? Color::rgb(58, 132, 255) : Color::white(0.93));
    text_->setTextColor(outgoing_ ? Color::white(1) : Color::white(0.1));
    QString status;
    if (message.status == MessagingMessage::Status::Pending)
        status = QStringLiteral("发送中");
    else if (message.status == MessagingMessage::Status::Failed)
        status = QStringLiteral("未发送");
    status_->setText(status);
    status_->setTextColor(message.status == MessagingMessage::Status::Failed ? Color::rgb(220, 50, 50)
                                                                            : Color::white(0.55));
    // Any status other than Pending or Failed leaves the text empty and the label hidden.
    status_->setViewHidden(status.isEmpty());
    setNeedsLayout();
    // Lays the row out now, so the frames fit the new text before the cell is shown.
    layoutIfNeeded();
}

double ChatMessageCell::heightFor(const QString& shownText, bool showsTime, double width)
{
    // For a width of 400, maxBubbleWidth is 272 and the text wraps at 256. A 40-high text with a
    // time line gives 24 + 40 + 16 + 10 = 90.
    const QSizeF s = textSize(shownText, maxBubbleWidth(width) - 2 * kPadding);
    return (showsTime ? kTimeHeight : 0) + s.height() + 2 * kPadding + kMargin;
}

void ChatMessageCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double w = bounds().width();
    // Starts half a margin down. Since heightFor adds the full kMargin, the other half is left
    // below the bubble.
    double y = kMargin / 2;
    if (!time_->isViewHidden()) {
        time_->setFrame(QRectF(0, y, w, kTimeHeight - 4));
        y += kTimeHeight;
    }
    const QSizeF s = textSize(text_->text(), maxBubbleWidth(w) - 2 * kPadding);
    const double bw = s.width() + 2 * kPadding;
    const double bh = s.height() + 2 * kPadding;
    const double x = outgoing_ ? w - kMargin - bw : kMargin;
    bubble_->setFrame(QRectF(x, y, bw, bh));
    text_->setFrame(QRectF(kPadding, kPadding, s.width(), s.height()));
    // The status sits 56 points left of the bubble's x and is bottom-aligned with the bubble,
    // whichever side the bubble is on.
    status_->setFrame(QRectF(x - 56, y + bh - 18, 50, 16));
}

} // namespace kit
