#pragma once

#include "live/KTChatModel.h"
#include "platform/ui/TableView.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QRectF>
#include <functional>

namespace kit {
class Button;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class TextField;
class View;
struct IndexPath;
struct KeyboardChange;
}

// What the host's and the viewer's room screens do alike with the room's
// chat: the chat list along the lower third, its rows, a new line added at
// the end, and the input bar that follows the keyboard. The screens own the
// views and the rows; these helpers only build and move them.
class KTRoomChat {
public:
    // The chat list over the lower third of a screen of the given size, fed
    // by dataSource/delegate; a tap on it calls onTap (bound to context).
    static kit::TableView* chatTableView(kit::View* parent, double screenWidth, double screenHeight,
                                         kit::TableViewDataSource* dataSource, kit::TableViewDelegate* delegate,
                                         QObject* context, std::function<void()> onTap);

    // The chat cell for a row, and the row's height (0 for a row that is not there).
    static kit::TableViewCell* cellForRow(kit::TableView* tableView, const QList<KTChatModel::Ptr>& rows,
                                          const kit::IndexPath& indexPath);
    static double heightForRow(const QList<KTChatModel::Ptr>& rows, const kit::IndexPath& indexPath);

    // Adds a line to the rows, then to the list (asked for once the row is
    // in), and shows the end of the list. Only the latest kMaxChatRows lines
    // are kept.
    static constexpr int kMaxChatRows = 200;
    static void addChatRow(QList<KTChatModel::Ptr>& rows, const QJsonObject& dict,
                           const std::function<kit::TableView*()>& chatTableView);
    // Scrolls the list to its end.
    static void scrollToEnd(kit::TableView* table);

    // The input bar: a text field and the "发送" button; the button calls
    // onSend (bound to context). The caller places it in its view.
    struct InputBar {
        kit::View* bar = nullptr;
        kit::TextField* field = nullptr;
        kit::Button* send = nullptr;
    };
    static InputBar inputBar(double top, double width, const QColor& sendColor, QObject* context,
                             std::function<void()> onSend);

    // Moves a view up or down by dy from where it stood before any move; 0
    // puts it back.
    static void translateY(kit::View* view, double dy);
    // Puts a view at a frame, forgetting where it stood before any move.
    static void placeAt(kit::View* view, const QRectF& frame);

    // Follows the keyboard as it comes up (the bar rises by its height plus
    // barLift, the list by its height) and goes down (both back in place).
    // False for any other change, which is left to the caller.
    static bool followKeyboard(const kit::KeyboardChange& change, kit::View* bar, kit::View* table,
                               double barLift = 0);

};
