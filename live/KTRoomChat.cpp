/*
 * Builds the chat list and the input bar for a room screen and moves them with the keyboard. The
 * rows stay in the caller's list; addChatRow appends to it, inserts into the table, trims the
 * oldest rows past the cap, and scrolls to the end on both sides of a layout pass. Keyboard moves
 * go through translateY, which keeps a view's unmoved frame as a dynamic property, so each move is
 * measured from the same base and a zero offset puts the view back. placeAt drops that saved frame
 * when a screen places a view anew.
 */
#include "live/KTRoomChat.h"

#include "live/KTChatCell.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QVariant>
#include <algorithm>

namespace {

// The frame a view had before the keyboard moved it.
const char* const kUntranslatedFrame = "kt_untranslatedFrame";

} // namespace

kit::TableView* KTRoomChat::chatTableView(kit::View* parent, double screenWidth, double screenHeight,
                                          kit::TableViewDataSource* dataSource, kit::TableViewDelegate* delegate,
                                          QObject* context, std::function<void()> onTap)
{
    const double w = screenWidth, h = screenHeight;
    // On a 375×667 screen the list is 375 wide and 222.3 high, with its top at 404.7, so its
    // bottom sits 40 above the screen's bottom.
    auto* table = new kit::TableView(QRectF(0, 2 * h / 3 - 40, w, h / 3), kit::TableView::Style::Plain);
    table->setDelegate(delegate);
    table->setDataSource(dataSource);
    table->setShowsSeparators(false);
    table->setBackgroundColor(kit::Color::clear());
    table->setEstimatedRowHeight(100);
    table->setAllowsSelection(false);
    // A tap on the list counts as a tap on the room; the list keeps its own
    // touches (it still scrolls).
    kit::TapGestureRecognizer::attach(table, context, std::move(onTap));
    parent->addSubview(table);
    return table;
}

kit::TableViewCell* KTRoomChat::cellForRow(kit::TableView* tableView, const QList<KTChatModel::Ptr>& rows,
                                           const kit::IndexPath& indexPath)
{
    KTChatCell* cell = KTChatCell::cellWithTableView(tableView);
    // A row outside the list still gets a cell back, left without a model.
    if (indexPath.row >= 0 && indexPath.row < rows.size())
        cell->setModel(rows.at(indexPath.row));
    return cell;
}

double KTRoomChat::heightForRow(const QList<KTChatModel::Ptr>& rows, const kit::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return 0;
    return rows.at(indexPath.row)->cellHeight;
}

void KTRoomChat::addChatRow(QList<KTChatModel::Ptr>& rows, const QJsonObject& dict,
                            const std::function<kit::TableView*()>& chatTableView)
{
    rows.append(KTChatModel::chatWithDict(dict));
    kit::TableView* table = chatTableView();
    // The new row is inserted unanimated at the last index of section 0, after rows already holds
    // it, so the table's count and the list agree.
    table->insertRows({kit::IndexPath{0, int(rows.size()) - 1}}, false);
    // A busy room keeps only its latest lines: the oldest go from the top.
    QList<kit::IndexPath> dropped;
    // The trimmed rows are the first ones in the table's numbering, so the indexes collected are
    // 0, 1, 2 and so on. With 202 rows, two are removed and indexes 0 and 1 are deleted.
    while (rows.size() > kMaxChatRows) {
        rows.removeFirst();
        dropped.append(kit::IndexPath{0, int(dropped.size())});
    }
    if (!dropped.isEmpty())
        table->deleteRows(dropped, false);
    // To the end; the new row is measured as it comes on screen (its cell
    // writes its height into the row), so the end is sought again after.
    scrollToEnd(table);
    table->layoutIfNeeded();
    scrollToEnd(table);
}

void KTRoomChat::scrollToEnd(kit::TableView* table)
{
    // The offset is the content height less the visible height, floored at 0. Content 500 high in
    // a 222-high frame scrolls to 278; content shorter than the frame stays at 0.
    table->setContentOffset(QPointF(0, std::max(0.0, table->contentSize().height() - table->frame().height())));
}

KTRoomChat::InputBar KTRoomChat::inputBar(double top, double width, const QColor& sendColor, QObject* context,
                                          std::function<void()> onSend)
{
    const double w = width;
    InputBar parts;
    parts.bar = new kit::View(QRectF(0, top, w, 44));
    parts.bar->setBackgroundColor(QColor(230, 230, 230));

    // The field takes the width less the 54-wide send button, which sits flush right.
    parts.field = new kit::TextField(QRectF(0, 0, w - 54, 44));
    parts.field->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    parts.bar->addSubview(parts.field);

    parts.send = new kit::Button(kit::Button::Type::Custom);
    parts.send->setFrame(QRectF(w - 54, 0, 54, 44));
    parts.send->setTitle(QStringLiteral("发送"));
    parts.send->setTitleColor(Qt::white);
    parts.send->setBackgroundColor(sendColor);
    // onSend is moved into the action's closure and called on each tap.
    parts.send->addAction(context, kit::Control::TouchUpInside, [onSend = std::move(onSend)](kit::Control*) {
        onSend();
    });
    parts.bar->addSubview(parts.send);
    return parts;
}

void KTRoomChat::translateY(kit::View* view, double dy)
{
    if (!view)
        return;
    QVariant saved = view->property(kUntranslatedFrame);
    // When a frame is saved, it is the base, so a second move with a new keyboard height shifts
    // from the original spot and does not add to the first move.
    const QRectF base = saved.isValid() ? saved.toRectF() : view->frame();
    // Zero clears the saved property and restores the base, so the next move records a fresh base.
    if (dy == 0) {
        view->setProperty(kUntranslatedFrame, QVariant());
        view->setFrame(base);
        return;
    }
    view->setProperty(kUntranslatedFrame, base);
    view->setFrame(base.translated(0, dy));
}

void KTRoomChat::placeAt(kit::View* view, const QRectF& frame)
{
    // Clearing the saved frame stops a later translateY(view, 0) from sending the view back to
    // where it stood before this placement.
    view->setProperty(kUntranslatedFrame, QVariant());
    view->setFrame(frame);
}

bool KTRoomChat::followKeyboard(const kit::KeyboardChange& change, kit::View* bar, kit::View* table,
                                double barLift)
{
    // Guarded pointers: a view destroyed before the animation block runs reaches translateY as
    // null, which then returns.
    QPointer<kit::View> b(bar), t(table);
    switch (change.kind) {
    case kit::KeyboardChange::WillShow: {
        // k is the keyboard's final height: a 260-high keyboard with barLift 10 moves the bar up
        // 270 and the list up 260, both from their unmoved frames.
        const double k = change.endFrame.height();
        kit::Animation::animate(change.duration, [b, t, k, barLift] {
            translateY(b, -barLift - k);
            translateY(t, -k);
        });
        return true;
    }
    case kit::KeyboardChange::WillHide:
        kit::Animation::animate(change.duration, [b, t] {
            translateY(b, 0);
            translateY(t, 0);
        });
        return true;
    default:
        return false;
    }
}
