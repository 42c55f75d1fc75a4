/*
 * Runs the chat screen for one peer. It builds a list, a connection strip and an input bar, copies
 * the client's conversation into messages_, and follows the client's state and message signals.
 * Outgoing messages join the list at once. Incoming ones wait in incoming_ and are inserted as one
 * batch of rows on the next main-queue turn, rather than reloading the whole list. Row heights are
 * cached for one list width in heights_ and dropped when the width changes. layout() places
 * everything from the view's bounds, the strip's visibility and the keyboard's last frame, and
 * keeps the list at its bottom if it was there.
 */
#include "platform/services/ChatViewController.h"

#include "platform/core/time/Date.h"
#include "platform/core/time/MainQueue.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/services/ChatMessageCell.h"
#include "platform/services/ChatViewDataSource.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/View.h"

#include <QDateTime>
#include <QEvent>

namespace kit {

namespace {
const char* const kCellId = "ChatMessageCell";

// A view that lays the chat screen out again whenever its size changes.
class ChatRootView : public View {
public:
    // Stores the controller's relayout callback. The view places none of its subviews itself.
    explicit ChatRootView(std::function<void()> relayout) : relayout_(std::move(relayout)) {}

protected:
    void layoutSubviews() override
    {
        if (relayout_)
            relayout_();
    }

private:
    std::function<void()> relayout_;
};
} // namespace

ChatViewController::ChatViewController(MessagingClient* client, const QString& peer, ConversationType,
                                       QObject* parent)
    : ViewController(parent), client_(client), peer_(peer)
{
}

ChatViewController::~ChatViewController() = default;

void ChatViewController::viewDidLoad()
{
    auto* root = new ChatRootView([this] { layout(); });
    root->setBackgroundColor(Color::white(0.97));
    setView(root);

    table_ = new TableView(QRectF(), TableView::Style::Plain, root);
    table_->setBackgroundColor(Color::white(0.97));
    table_->setShowsSeparators(false);
    table_->setAllowsSelection(false);
    // cellForRow casts whatever it dequeues, so only ChatMessageCell may be registered under
    // kCellId.
    table_->registerCell(kCellId, [](const QString& id) { return new ChatMessageCell(id); });
    table_->setDataSource(this);
    table_->setDelegate(this);
    // A tap on the messages puts the keyboard away.
    connect(table_, &ScrollView::didTap, this, [this] { TextField::endEditing(view()); });

    strip_ = new Label(root);
    strip_->setFont(Font::system(13));
    strip_->setTextAlignment(Qt::AlignHCenter);
    strip_->setTextColor(Color::white(1));
    strip_->setBackgroundColor(Color::rgb(230, 120, 40, 0.92));

    bar_ = new View(root);
    bar_->setBackgroundColor(Color::white(1));
    bar_->setBorderWidth(0.5);
    bar_->setBorderColor(Color::white(0.85));
    input_ = new TextField(bar_);
    input_->setObjectName(QStringLiteral("input"));
    input_->setFont(Font::system(15));
    input_->setPlaceholder(QStringLiteral("输入消息"));
    input_->setBorderStyle(TextField::BorderStyle::RoundedRect);
    input_->setReturnKey(TextField::ReturnKey::Send);
    input_->setDelegate(this);
    send_ = new Button(Button::Type::Custom, bar_);
    send_->setTitle(QStringLiteral("发送"));
    send_->setTitleColor(Color::white(1));
    send_->setFont(Font::system(15));
    send_->setBackgroundColor(Color::rgb(58, 132, 255));
    send_->setCornerRadius(5);
    send_->addAction(this, Control::TouchUpInside, [this](Control*) { sendInput(); });

    // Without a client, messages_ stays empty and the strip shows the failure text.
    if (client_) {
        // Copied once. Later changes arrive only through the three signals connected below.
        messages_ = client_->conversation(peer_);
        connect(client_, &MessagingClient::stateChanged, this, &ChatViewController::stateChanged);
        connect(client_, &MessagingClient::messageAdded, this, &ChatViewController::messageAdded);
        connect(client_, &MessagingClient::messageChanged, this, &ChatViewController::messageChanged);
    }
    Keyboard::shared()->observe(this, [this](const KeyboardChange& change) { keyboardChanged(change); });
    // Order matters: stateChanged() decides the strip's visibility, which layout() needs for the
    // list's top. The list is filled and scrolled after that.
    stateChanged();
    layout();
    reloadList();
    scrollToBottom(false);
}

void ChatViewController::reloadList()
{
    // Counted for reloadCount().
    ++reloads_;
    table_->reloadData();
}

QString ChatViewController::stripText() const
{
    if (!client_)
        return QStringLiteral("无法连接，请稍后再试");
    switch (client_->state()) {
    case MessagingClient::State::Connected:
        return {};
    case MessagingClient::State::Connecting:
        return QStringLiteral("正在连接…");
    case MessagingClient::State::Reconnecting:
    case MessagingClient::State::Suspended:
        return QStringLiteral("连接已断开，正在重新连接…");
    case MessagingClient::State::LoggedOut:
    case MessagingClient::State::Failed:
        // Logged out and failed fall through to the same text as having no client.
        break;
    }
    return QStringLiteral("无法连接，请稍后再试");
}

void ChatViewController::stateChanged()
{
    // The strip may not exist yet, or may already be gone.
    if (!strip_)
        return;
    const QString text = stripText();
    strip_->setText(text);
    strip_->setViewHidden(text.isEmpty());
    layout();
}

void ChatViewController::layout()
{
    if (!isViewLoaded() || !table_)
        return;
    const QRectF b = view()->bounds();
    const double keyboard = keyboardTop();
    // The bar rests on the keyboard when the keyboard covers the view, and otherwise on the view's
    // bottom. For example, with bounds 800 high and a keyboard top of 500, the bar sits at 450 and
    // the list ends there.
    const double bottom = keyboard >= 0 ? std::min(b.height(), keyboard) : b.height();
    const double top = strip_->isViewHidden() ? 0 : kStripHeight;
    // The strip keeps its frame even when hidden; only the list's top changes.
    strip_->setFrame(QRectF(0, 0, b.width(), kStripHeight));
    bar_->setFrame(QRectF(0, bottom - kInputBarHeight, b.width(), kInputBarHeight));
    const double sendWidth = 60;
    // The input leaves 8 at the left, 8 between it and the 60-wide button, and 8 at the right: 24
    // + 60 taken from the width.
    input_->setFrame(QRectF(8, 8, b.width() - 24 - sendWidth, kInputBarHeight - 16));
    send_->setFrame(QRectF(b.width() - 8 - sendWidth, 8, sendWidth, kInputBarHeight - 16));
    // The old height and bottom state are read before the new frame is set, so the scrolling below
    // can compare old with new. The 0.5 allows for fractional offsets.
    const double tableHeight = table_->frame().height();
    const bool atBottom = table_->contentOffset().y() >= table_->maximumContentOffset().y() - 0.5;
    table_->setFrame(QRectF(0, top, b.width(), std::max(0.0, bottom - kInputBarHeight - top)));
    // Keeps the strip above the list, which may extend under it.
    view()->bringSubviewToFront(strip_);
    // Rows measured for another width are measured again.
    if (heightsWidth_ >= 0 && b.width() != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = -1;
        reloadList();
    }
    // A list that showed its newest messages still does at its new height
    // (the screen's first layout comes after the list was filled and scrolled
    // while it had no height); another keeps its place within the content.
    if (table_->frame().height() != tableHeight) {
        if (atBottom) {
            scrollToBottom(false);
        } else {
            // Keeps the offset within the new range. For example, an offset of 900 with a new
            // maximum of 700 becomes 700.
            const double y = std::clamp(table_->contentOffset().y(), table_->minimumContentOffset().y(),
                                        table_->maximumContentOffset().y());
            table_->setContentOffset(QPointF(table_->contentOffset().x(), y));
        }
    }
}

void ChatViewController::keyboardChanged(const KeyboardChange& change)
{
    if (!isViewLoaded())
        return;
    // Other kinds of keyboard notice are ignored; only these three carry the frame the keyboard
    // will end at.
    if (change.kind != KeyboardChange::WillShow && change.kind != KeyboardChange::WillHide
        && change.kind != KeyboardChange::WillChangeFrame)
        return;
    keyboardFrame_ = change.endFrame;
    // The relayout is animated over the keyboard's own duration, so the bar moves along with the
    // keyboard.
    Animation::animate(change.duration, [this] { layout(); });
    scrollToBottom(false);
}

// The keyboard's top in this screen's view, from the views' own frames (not
// where an animation happens to show them); -1 when it covers none of it.
double ChatViewController::keyboardTop() const
{
    // An empty frame is treated as no keyboard.
    if (keyboardFrame_.isEmpty())
        return -1;
    double y = 0;
    // Adds up the frame tops along the superview chain. For example, a view at 64 in a root at 0
    // and a keyboard top at 600 give 536.
    for (const View* v = const_cast<ChatViewController*>(this)->view(); v; v = v->superview())
        y += v->frame().top();
    const double top = keyboardFrame_.top() - y;
    // A keyboard that starts at or below the view's bottom covers nothing.
    return top >= const_cast<ChatViewController*>(this)->view()->bounds().height() ? -1 : top;
}

QString ChatViewController::shownText(const MessagingMessage& message) const
{
    // Any positive answer from the data source replaces the limit. Zero or a negative answer keeps
    // kMaxShownLength.
    int max = kMaxShownLength;
    if (dataSource_) {
        const int asked = dataSource_->chatViewMaxShownLength(const_cast<ChatViewController*>(this));
        if (asked > 0)
            max = asked;
    }
    if (message.text.size() <= max)
        return message.text;
    // For example, a 2500-character text at the default limit shows its first 2000 characters
    // followed by "…".
    return message.text.left(max) + QStringLiteral("…");
}

QString ChatViewController::timeText(int row) const
{
    if (row < 0 || row >= messages_.size())
        return {};
    const Date t = messages_[row].time;
    // Take messages at 12:00, 12:04 and 12:10. The second is 240 s after the first and shows no
    // time. The third is 360 s after the second and shows its time.
    if (row > 0 && t.secondsSince(messages_[row - 1].time) < kTimeGap)
        return {};
    const QDateTime when = t.toDateTime();
    const QDateTime now = Date::now().toDateTime();
    // Today shows only the time, this year adds month and day, and older messages add the year.
    if (when.date() == now.date())
        return when.toString(QStringLiteral("HH:mm"));
    if (when.date().year() == now.date().year())
        return when.toString(QStringLiteral("MM-dd HH:mm"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

int ChatViewController::numberOfRows(TableView*, int) { return int(messages_.size()); }

TableViewCell* ChatViewController::cellForRow(TableView* table, const IndexPath& indexPath)
{
    // The cast relies on kCellId being registered to make ChatMessageCell.
    auto* cell = static_cast<ChatMessageCell*>(table->dequeueReusableCell(kCellId));
    const MessagingMessage& m = messages_.at(indexPath.row);
    cell->setMessage(m, shownText(m), timeText(indexPath.row));
    return cell;
}

double ChatViewController::heightForRow(TableView* table, const IndexPath& indexPath)
{
    const int row = indexPath.row;
    const double width = table->bounds().width();
    // A different width makes every cached height invalid.
    if (width != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = width;
    }
    // -1 marks a row not yet measured. The list is padded with -1 so that rows can be measured in
    // any order.
    if (row < heights_.size() && heights_[row] >= 0)
        return heights_[row];
    const MessagingMessage& m = messages_.at(row);
    const double h = ChatMessageCell::heightFor(shownText(m), !timeText(row).isEmpty(), width);
    // Counted for measurementCount().
    ++measurements_;
    while (heights_.size() <= row)
        heights_.append(-1);
    heights_[row] = h;
    return h;
}

bool ChatViewController::textFieldShouldReturn(TextField*)
{
    sendInput();
    // Returning false leaves nothing more for the return key to do; sendInput() has already
    // handled it.
    return false;
}

void ChatViewController::sendInput()
{
    if (!input_)
        return;
    const QString text = input_->text().trimmed();
    if (text.isEmpty())
        return;
    // With no client there is no size check.
    if (client_ && !client_->fitsInOneMessage(peer_, text)) {
        // The server would close the connection for it: refused here, and
        // the text stays in the input to be shortened.
        auto alert = std::make_unique<AlertController>(QString(), QString::fromUtf8(kTooLongText),
                                                       AlertController::Style::Alert);
        alert->addAction(QStringLiteral("确定"), AlertAction::Style::Cancel);
        present(std::move(alert), true);
        return;
    }
    // Cleared only once the text is accepted, so refused text stays editable.
    input_->setText(QString());
    if (client_) {
        // Nothing is added to the list here; the message joins it only when the client reports it
        // through messageAdded.
        client_->send(peer_, text);
    } else {
        // No client at all: the message shows as not sent.
        MessagingMessage m;
        m.peer = peer_;
        m.text = text;
        m.time = Date::now();
        m.outgoing = true;
        m.status = MessagingMessage::Status::Failed;
        messageAdded(m);
    }
}

void ChatViewController::messageAdded(const MessagingMessage& message)
{
    // Peers are compared without regard to case.
    if (message.peer.compare(peer_, Qt::CaseInsensitive) != 0 || !table_)
        return;
    // Always queued first, so an outgoing message also brings in any waiting incoming ones ahead
    // of it, keeping their order.
    incoming_.append(message);
    // What the user wrote shows at once (with what came before it).
    if (message.outgoing) {
        addIncoming();
        return;
    }
    // At most one task is posted per turn, however many messages arrive before it runs.
    if (incomingPosted_)
        return;
    incomingPosted_ = true;
    MainQueue::async(this, [this] { addIncoming(); });
}

// Everything that arrived since the last turn joins the list as one batch:
// only the new rows are measured and laid out.
void ChatViewController::addIncoming()
{
    // Cleared first, so a message that arrives after this point can post again.
    incomingPosted_ = false;
    if (incoming_.isEmpty() || !table_)
        return;
    const int first = int(messages_.size());
    messages_.append(incoming_);
    // A single new message scrolls into view with animation; a batch scrolls without it.
    const bool one = incoming_.size() == 1;
    incoming_.clear();
    QList<IndexPath> rows;
    rows.reserve(messages_.size() - first);
    for (int i = first; i < int(messages_.size()); ++i)
        rows.append(IndexPath::forRow(i, 0));
    ++batches_;
    table_->insertRows(rows);
    scrollToBottom(one);
}

void ChatViewController::messageChanged(const MessagingMessage& message)
{
    if (message.peer.compare(peer_, Qt::CaseInsensitive) != 0 || !table_)
        return;
    // A message still waiting in incoming_ is updated in place and joins the list already changed.
    for (MessagingMessage& waiting : incoming_) {
        // A message is identified by its id together with its direction, so an incoming and an
        // outgoing message may share an id.
        if (waiting.id == message.id && waiting.outgoing == message.outgoing) {
            waiting = message;
            return;
        }
    }
    // Recent messages change most: look from the end.
    for (qsizetype i = messages_.size() - 1; i >= 0; --i) {
        if (messages_[i].id == message.id && messages_[i].outgoing == message.outgoing) {
            messages_[i] = message;
            // A row that has a cell now is refreshed at once. Any other row shows the new data
            // when its cell is next built.
            if (auto* cell = static_cast<ChatMessageCell*>(table_->cellForRow(IndexPath::forRow(int(i), 0))))
                cell->setMessage(messages_[i], shownText(messages_[i]), timeText(int(i)));
            return;
        }
    }
}

void ChatViewController::scrollToBottom(bool animated)
{
    // An empty list has no last row to scroll to.
    if (!table_ || messages_.isEmpty())
        return;
    table_->scrollToRow(IndexPath::forRow(int(messages_.size() - 1), 0), TableView::ScrollPosition::Bottom, animated);
}

} // namespace kit
