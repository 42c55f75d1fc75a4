#pragma once

#include "platform/services/MessagingClient.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

namespace kit {

class Label;

// One message of the chat screen: a bubble on the left for the other side,
// on the right for the user's own, the time above it when it starts a new
// stretch of the conversation, and "发送中" or "未发送" beside an own message
// that the server has not taken. Text is always plain.
class ChatMessageCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kMargin = 10;
    static constexpr double kTimeHeight = 24;
    static constexpr double kPadding = 8;
    static constexpr double kFontSize = 15;

    explicit ChatMessageCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    void setMessage(const MessagingMessage& message, const QString& shownText, const QString& timeText);

    // The row height for a message in a list of `width`.
    static double heightFor(const QString& shownText, bool showsTime, double width);
    static double maxBubbleWidth(double width) { return width * 0.68; }

    Label* textLabel() const { return text_; }
    Label* timeLabel() const { return time_; }
    View* bubble() const { return bubble_; }
    bool isOutgoing() const { return outgoing_; }

protected:
    void layoutSubviews() override;

private:
    QPointer<Label> time_;
    QPointer<View> bubble_;
    QPointer<Label> text_;
    QPointer<Label> status_;
    bool outgoing_ = false;
};

} // namespace kit
