#include "live/room/KTRoomChat.h"

#include "live/room/KTChatCell.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/View.h"

#include <QVariant>
#include <algorithm>

namespace {

// The frame a view had before the keyboard moved it.
const char* const kUntranslatedFrame = "kt_untranslatedFrame";

double screenWidth() { return kit::Screen::mainSize().width(); }
double screenHeight() { return kit::Screen::mainSize().height(); }

} // namespace

KTRoomChat::KTRoomChat(kit::View* screenView, const Style& style, QObject* parent)
    : QObject(parent)
    , screenView_(screenView)
    , style_(style)
{
}

KTRoomChat::~KTRoomChat()
{
    // The list may outlive the chat for a moment (the screen's view goes
    // after its children); it asks nothing of it from now on.
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

kit::TableView* KTRoomChat::chatTableView()
{
    kit::TableView* table = ensureTable();
    showNewRows();
    return table;
}

kit::TableView* KTRoomChat::ensureTable()
{
    if (table_)
        return table_;
    const double w = screenWidth(), h = screenHeight();
    auto* table = new kit::TableView(QRectF(0, 2 * h / 3 - 40, w, h / 3), kit::TableView::Style::Plain);
    table->setObjectName(QStringLiteral("chatTableView"));
    table->setDelegate(this);
    table->setDataSource(this);
    table->setShowsSeparators(false);
    table->setBackgroundColor(kit::Color::clear());
    table->setEstimatedRowHeight(100);
    table->setAllowsSelection(false);
    // A tap on the list counts as a tap on the room; the list keeps its own
    // touches (it still scrolls).
    kit::TapGestureRecognizer::attach(table, this, [this] {
        if (onTap_)
            onTap_();
    });
    if (screenView_)
        screenView_->addSubview(table);
    table_ = table;
    return table;
}

int KTRoomChat::numberOfRows(kit::TableView*, int) { return int(shown_.size()); }

kit::TableViewCell* KTRoomChat::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    KTChatCell* cell = KTChatCell::cellWithTableView(tableView);
    if (indexPath.row >= 0 && indexPath.row < shown_.size())
        cell->setModel(shown_.at(indexPath.row));
    return cell;
}

double KTRoomChat::heightForRow(kit::TableView*, const kit::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= shown_.size())
        return 0;
    return shown_.at(indexPath.row)->cellHeight;
}

double KTRoomChat::estimatedHeightForRow(kit::TableView*, const kit::IndexPath&) { return 100; }

void KTRoomChat::addChatRow(const QJsonObject& dict)
{
    // The oldest lines go first, so the rows never hold more than their bound.
    while (rows_.size() >= kMaxChatRows) {
        rows_.removeFirst();
        ++droppedSinceShown_;
    }
    rows_.append(KTChatModel::chatWithDict(dict));
    // A flood brings many lines a frame: the list takes them together.
    if (!updateQueued_) {
        updateQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { showNewRows(); }, Qt::QueuedConnection);
    }
}

void KTRoomChat::showNewRows()
{
    updateQueued_ = false;
    if (droppedSinceShown_ == 0 && shown_.size() == rows_.size())
        return;
    kit::TableView* table = ensureTable();
    if (droppedSinceShown_ >= shown_.size()) {
        // Nothing the list shows is left: empty it, then give it every row.
        shown_.clear();
        droppedSinceShown_ = 0;
        table->reloadData();
    } else if (droppedSinceShown_ > 0) {
        QList<kit::IndexPath> dropped;
        for (int r = 0; r < droppedSinceShown_; ++r)
            dropped.append(kit::IndexPath{0, r});
        shown_.erase(shown_.begin(), shown_.begin() + droppedSinceShown_);
        droppedSinceShown_ = 0;
        table->deleteRows(dropped, false);
    }
    const int from = int(shown_.size());
    shown_ = rows_;
    QList<kit::IndexPath> added;
    for (int r = from; r < shown_.size(); ++r)
        added.append(kit::IndexPath{0, r});
    if (!added.isEmpty())
        table->insertRows(added, false);
    // The list measures rows it is given at once, so one scroll reaches the
    // new end.
    scrollToEnd(table);
}

void KTRoomChat::scrollToEnd(kit::TableView* table)
{
    table->setContentOffset(QPointF(0, std::max(0.0, table->contentSize().height() - table->frame().height())));
}

void KTRoomChat::openInputBar(kit::TextFieldDelegate* fieldDelegate)
{
    const double w = screenWidth();
    auto* bar = new kit::View(QRectF(0, style_.inputTop, w, 44));
    bar->setBackgroundColor(QColor(230, 230, 230));

    auto* field = new kit::TextField(QRectF(0, 0, w - 54, 44));
    field->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    if (fieldDelegate)
        field->setDelegate(fieldDelegate);
    bar->addSubview(field);

    auto* send = new kit::Button(kit::Button::Type::Custom);
    send->setFrame(QRectF(w - 54, 0, 54, 44));
    send->setTitle(QStringLiteral("发送"));
    send->setTitleColor(Qt::white);
    send->setBackgroundColor(style_.sendColor);
    send->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { ChatMessage(); });
    bar->addSubview(send);

    if (screenView_)
        screenView_->addSubview(bar);
    bar_ = bar;
    field_ = field;
    send_ = send;
    // In the window now, so the keyboard comes up with it.
    field->becomeFirstResponder();
}

void KTRoomChat::ChatMessage()
{
    if (!field_ || !sender_)
        return;
    // A line that could not go out stays in the field to be sent again.
    if (!sender_(field_->text()))
        return;
    field_->setText(QString());
    if (send_)
        send_->setBackgroundColor(style_.sendColor);
}

void KTRoomChat::textWillChange(kit::TextField* field, const QString& text)
{
    if (field == field_ && send_ && style_.typingColor.isValid())
        send_->setBackgroundColor(text.isEmpty() ? style_.sendColor : style_.typingColor);
}

void KTRoomChat::closeInputBar()
{
    if (!bar_)
        return;
    QRectF f = bar_->frame();
    f.moveTop(screenHeight());
    placeAt(bar_, f);
    if (style_.hideClosedBar)
        bar_->setViewHidden(true);
}

void KTRoomChat::translateY(kit::View* view, double dy)
{
    if (!view)
        return;
    QVariant saved = view->property(kUntranslatedFrame);
    const QRectF base = saved.isValid() ? saved.toRectF() : view->frame();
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
    view->setProperty(kUntranslatedFrame, QVariant());
    view->setFrame(frame);
}

bool KTRoomChat::followKeyboard(const kit::KeyboardChange& change)
{
    QPointer<kit::View> b(bar_), t(table_);
    const double lift = style_.barLift;
    switch (change.kind) {
    case kit::KeyboardChange::WillShow: {
        const double k = change.endFrame.height();
        kit::Animation::animate(change.duration, [b, t, k, lift] {
            translateY(b, -lift - k);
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
