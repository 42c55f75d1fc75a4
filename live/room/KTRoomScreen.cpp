/*
 * Implements what both room screens share: the header pill with its round avatar, the reconnect
 * alert whose choices go back to the connection, presenting alerts, routing table questions, and
 * answering the room messages both screens treat alike. KTRoomTables sends a table's questions to
 * the red-packet part only when the table is that part's receivers table, and to the chat
 * otherwise. KTRoomReactions sends chat lines, hearts, errors and received gifts to the chat, the
 * HUD or the screen's own handlers. Any other reaction goes to the red-packet part, whose handle()
 * answers false for messages it does not take.
 */
#include "live/room/KTRoomScreen.h"

#include "live/room/KTRoomChat.h"
#include "live/gifts/KTRoomGifts.h"
#include "live/room/KTRoomRedPackets.h"

#include "common/helpers/HUDHelper.h"

#include "platform/core/time/Guard.h"

#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <memory>

kit::View* KTRoomScreen::headerView(kit::View* parent, double width, const QUrl& avatar)
{
    // headerFrame puts the pill at 10,40, width wide and 44 high, so a corner radius of 22 (half
    // of 44) rounds both ends fully.
    auto* header = new kit::View(headerFrame(width));
    header->setBackgroundColor(kit::Color::rgb(49, 55, 61, 0.4));
    header->setCornerRadius(22);
    header->setClipsToBounds(true);
    parent->addSubview(header);

    auto* image = new kit::ImageView;
    // A 2-point inset on a 44-high pill leaves a 40 x 40 avatar, and a radius of 20 turns it into
    // a circle.
    image->setFrame(QRectF(2, 2, 40, 40));
    image->setCornerRadius(20);
    image->setClipsToBounds(true);
    header->addSubview(image);
    kit::ImageViewLoading::setImage(image, avatar, QStringLiteral("personal_default"));
    return header;
}

kit::AlertController* KTRoomScreen::reconnectAlert(KTRoomConnection* connection, const KTRoomAlert& alert)
{
    auto* controller = new kit::AlertController(alert.title, alert.message, kit::AlertController::Style::Alert);
    for (const auto& action : alert.actions) {
        // Only a Cancel action keeps the cancel style; every other style is shown as Default.
        const auto style = action.style == KTRoomAlert::Style::Cancel ? kit::AlertAction::Style::Cancel
                                                                      : kit::AlertAction::Style::Default;
        // The choice is copied out so the handler does not refer back into alert.actions, which is
        // only borrowed for this call.
        const auto choice = action.choice;
        // Guarding by connection means a tap reaches answerReconnectAlert only while that
        // connection is still there.
        controller->addAction(action.title, style, kit::guard(connection, [connection, choice](kit::AlertAction*) {
                                  connection->answerReconnectAlert(choice);
                              }));
    }
    return controller;
}

void KTRoomScreen::showAlert(kit::ViewController* screen, kit::AlertController* alert)
{
    // The unique_ptr hands ownership to the screen, and AfterOther makes the alert wait behind one
    // already up or a transition under way.
    screen->present(std::unique_ptr<kit::AlertController>(alert), true, kit::ViewController::WhenBusy::AfterOther);
}

kit::TableViewDataSource* KTRoomTables::sourceFor(kit::TableView* tableView)
{
    KTRoomRedPackets* packets = roomRedPackets();
    // The null check matters because tableview2() is null while no receivers table exists, so a
    // null table would otherwise match it; packets itself must not be null here.
    if (tableView && tableView == packets->tableview2())
        return packets;
    return roomChat();
}

kit::TableViewDelegate* KTRoomTables::delegateFor(kit::TableView* tableView)
{
    KTRoomRedPackets* packets = roomRedPackets();
    if (tableView && tableView == packets->tableview2())
        return packets;
    return roomChat();
}

int KTRoomTables::numberOfRows(kit::TableView* tableView, int section)
{
    // Each of the four answers picks its target the same way, so the receivers table and the chat
    // list can share one screen as data source and delegate.
    return sourceFor(tableView)->numberOfRows(tableView, section);
}

kit::TableViewCell* KTRoomTables::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    return sourceFor(tableView)->cellForRow(tableView, indexPath);
}

double KTRoomTables::heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    return delegateFor(tableView)->heightForRow(tableView, indexPath);
}

double KTRoomTables::estimatedHeightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    return delegateFor(tableView)->estimatedHeightForRow(tableView, indexPath);
}

bool KTRoomReactions::takeSharedReaction(const KTRoomMessage& message)
{
    switch (message.reaction) {
    case KTRoomReaction::ChatLine:
        roomChat()->addChatRow(message.body);
        return true;
    case KTRoomReaction::Heart:
        aixin(message);
        return true;
    case KTRoomReaction::ErrorMessage:
        HUDHelper::showError(message.text);
        return true;
    case KTRoomReaction::GiftReceived:
        receiveLiwu(message.body);
        return true;
    default:
        // Red packets are taken in by their own part of the room.
        return roomRedPackets()->handle(message);
    }
}

void KTRoomReactions::paresents(const QString& text, const QString& idCard, const QImage& imageName,
                                const kit::Image& giftImage, const QString&, const QJsonObject& dict)
{
    roomGifts()->presentBanner(text, idCard, imageName, giftImage, dict);
}

void KTRoomReactions::starAnimtion(const QString& text) { roomGifts()->driveCar(text); }
