#pragma once

#include "live/room/KTChatModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/View.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>

namespace kit {
class TableViewCell;
class TextFieldDelegate;
struct IndexPath;
struct KeyboardChange;
}

// The chat of a live room as both room screens show it: its rows (the newest
// kMaxChatRows lines, oldest first), the list over the lower third of the
// screen that shows them, and the input bar with its send button that
// follows the keyboard. It is a child of its screen and serves its own list;
// the screen tells it where its views go and how a line goes out.
class KTRoomChat : public QObject, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    struct Style {
        double inputTop = 0;      // the top of a new input bar
        QColor sendColor;         // the send button (with an empty field, where typing recolours it)
        QColor typingColor;       // the send button once the field has text; invalid: no change
        double barLift = 0;       // how far above the keyboard the bar rises
        bool hideClosedBar = false; // a closed bar is hidden as well as moved away
    };

    // The list and the bars go into screenView.
    KTRoomChat(kit::View* screenView, const Style& style, QObject* parent);
    ~KTRoomChat() override;

    // A busy room keeps only its latest lines: the oldest go from the top.
    static constexpr int kMaxChatRows = 200;

    // The list, built on first use, showing every line added so far.
    kit::TableView* chatTableView();
    QList<KTChatModel::Ptr>& chatDataArray() { return rows_; }
    const QList<KTChatModel::Ptr>& chatDataArray() const { return rows_; }
    // The input bar last built and its parts.
    kit::View* LiaoTian() const { return bar_; }
    kit::TextField* textField() const { return field_; }
    kit::Button* sendBtn() const { return send_; }

    // A tap on the list.
    void setTapHandler(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    // Sends a line; false when it could not go out (it then stays in the field).
    void setSender(std::function<bool(const QString&)> send) { sender_ = std::move(send); }

    // Adds a line at the end of the rows and drops the oldest beyond
    // kMaxChatRows. The list takes the lines added in one go (a frame's room
    // traffic) together, in one update and one scroll, as soon as control
    // returns to the event loop (or when chatTableView is asked for).
    void addChatRow(const QJsonObject& dict);
    // Builds a new input bar and raises the keyboard with it. A bar built
    // earlier stays as it is.
    void openInputBar(kit::TextFieldDelegate* fieldDelegate = nullptr);
    // The send button: the field's line goes out, then the field empties.
    void ChatMessage();
    // The field's text is about to become text.
    void textWillChange(kit::TextField* field, const QString& text);
    // The keyboard coming up raises the bar (by its height plus barLift) and
    // the list (by its height); going down puts both back. False for any
    // other change.
    bool followKeyboard(const kit::KeyboardChange& change);
    // The bar moves below the screen (and hides, by the style).
    void closeInputBar();

    // Moves a view up or down by dy from where it stood before any move; 0
    // puts it back.
    static void translateY(kit::View* view, double dy);
    // Puts a view at a frame, forgetting where it stood before any move.
    static void placeAt(kit::View* view, const QRectF& frame);
    // Scrolls a list to its end.
    static void scrollToEnd(kit::TableView* table);

    // kit::TableViewDataSource, kit::TableViewDelegate
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double estimatedHeightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

private:
    kit::TableView* ensureTable();
    // Brings the list up to the rows: drops what went from the top and
    // inserts what came at the end, then scrolls once to the end.
    void showNewRows();

    QPointer<kit::View> screenView_;
    Style style_;
    std::function<void()> onTap_;
    std::function<bool(const QString&)> sender_;
    QList<KTChatModel::Ptr> rows_;
    QList<KTChatModel::Ptr> shown_; // what the list serves: rows_ as of its last update
    int droppedSinceShown_ = 0;     // rows that left the top of rows_ since then
    bool updateQueued_ = false;
    QPointer<kit::TableView> table_;
    QPointer<kit::View> bar_;
    QPointer<kit::TextField> field_;
    QPointer<kit::Button> send_;
};
