#pragma once

#include "platform/services/ChatViewDataSource.h"
#include "platform/services/MessagingClient.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/text/TextFieldDelegate.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QList>
#include <QPointer>

namespace kit {

struct KeyboardChange;

// The messaging component's chat screen: one conversation of the client with
// one peer. Messages that arrive together (a login's stored messages come in
// thousands) join the list in one batch on the next turn of the main queue,
// and each row's height is measured once, when its row is added.
// A strip on top says when there is no connection ("正在连接…",
// "连接已断开，正在重新连接…", "无法连接，请稍后再试"); the list shows the
// conversation, the peer's messages on the left and the user's own on the
// right, with times; the input bar at the bottom sends what is typed (the
// button "发送" or the return key) and moves up with the keyboard. The screen
// adds nothing of its own to the client: it shows the client's conversation,
// also the messages that came before it opened.
class ChatViewController : public ViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr double kInputBarHeight = 50;
    static constexpr double kStripHeight = 28;
    // Longer messages are cut to this many characters for showing.
    static constexpr int kMaxShownLength = 2000;
    // A new stretch of conversation (with its time shown) starts after this pause.
    static constexpr double kTimeGap = 300;
    // Shown when the text does not fit in one message.
    static constexpr const char* kTooLongText = "消息过长，请删减后再发送";

    enum class ConversationType { Chat };

    ChatViewController(MessagingClient* client, const QString& peer,
                       ConversationType type = ConversationType::Chat, QObject* parent = nullptr);
    ~ChatViewController() override;

    void setDataSource(ChatViewDataSource* dataSource) { dataSource_.set(dataSource); }
    ChatViewDataSource* dataSource() const { return dataSource_.get(); }

    QString peer() const { return peer_; }
    MessagingClient* client() const { return client_; }

    // Sends the input's text (trimmed; nothing when empty) and clears it.
    void sendInput();

    TableView* tableView() const { return table_; }
    Button* sendButton() const { return send_; }
    View* inputBar() const { return bar_; }
    // The connection strip ("" while connected).
    QString stripText() const;
    QList<MessagingMessage> messages() const { return messages_; }
    // The text a message shows (plain, cut to the longest shown length).
    QString shownText(const MessagingMessage& message) const;
    // The time line shown above row `row` ("" when none).
    QString timeText(int row) const;
    // How often the whole list was reloaded, how many batches were added to
    // it, and how many row heights were measured since the screen loaded.
    int reloadCount() const { return reloads_; }
    int batchCount() const { return batches_; }
    int measurementCount() const { return measurements_; }

    // Table.
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath& indexPath) override;
    // Input.
    bool textFieldShouldReturn(TextField*) override;

protected:
    void viewDidLoad() override;

private:
    void layout();
    void keyboardChanged(const KeyboardChange& change);
    void stateChanged();
    void messageAdded(const MessagingMessage& message);
    void messageChanged(const MessagingMessage& message);
    void addIncoming();
    void reloadList();
    void scrollToBottom(bool animated);

    QPointer<MessagingClient> client_;
    QString peer_;
    WeakDelegate<ChatViewDataSource> dataSource_;
    QList<MessagingMessage> messages_;
    QList<MessagingMessage> incoming_; // arrived, not yet in the list
    bool incomingPosted_ = false;
    QList<double> heights_; // measured row heights, for the list's width below
    double heightsWidth_ = -1;
    int reloads_ = 0;
    int batches_ = 0;
    int measurements_ = 0;
    QPointer<Label> strip_;
    QPointer<TableView> table_;
    QPointer<View> bar_;
    QPointer<TextField> input_;
    QPointer<Button> send_;
    double keyboardTop() const;
    QRectF keyboardFrame_; // the keyboard's last end frame, in window coordinates
};

} // namespace kit
