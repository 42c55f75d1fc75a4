/*
 * Drives the wallet walk by taps and checks on the live screens: the room presented over the root,
 * the gift panel inside it, the wallet navigation stack the room presents, the payment alert and
 * the store sheet. The steps share state through shared pointers: the room captured when the first
 * step acts, and the balance text read just before buying. The wallet and settled lambdas find the
 * wallet again from that room on each look. The order is fixed, because each step's check looks
 * for the screen the previous act opened.
 */
#include "demo/DemoWallet.h"

#include "account/wallet/KTBuyCell.h"
#include "account/wallet/KTBuyController.h"
#include "app/AppDelegate.h"
#include "common/net/AppConfig.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccount.h"
#include "common/account/KTAccountTool.h"
#include "common/net/StringHash.h"
#include "live/room/KTPlayController.h"
#include "platform/services/StorePurchaseSheet.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"

#include <QDebug>
#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace DemoWallet {

namespace {

void save(const QString& folder, const QString& name)
{
    // Does nothing when there is no window, and a failed write only warns, so the walk goes on
    // either way.
    if (kit::Window* w = kit::Window::lastWindow())
        if (!w->grab().save(folder + "/" + name, "PNG"))
            qWarning().noquote() << "demo: could not write" << name;
}

KTPlayController* openRoom()
{
    kit::Window* w = kit::Window::lastWindow();
    kit::ViewController* root = w ? w->rootViewController() : nullptr;
    // Only the screen presented directly over the root counts as the room.
    return root ? qobject_cast<KTPlayController*>(root->presentedViewController()) : nullptr;
}

KTBuyController* walletOver(KTPlayController* room)
{
    auto* nav = room ? qobject_cast<kit::NavigationController*>(room->presentedViewController()) : nullptr;
    // value(0) gives null on an empty stack, so a navigation controller without screens yields no
    // wallet.
    return nav ? qobject_cast<KTBuyController*>(nav->viewControllers().value(0)) : nullptr;
}

} // namespace

void signInSampleUser()
{
    // The sample user of the stand-in (not an account of any real service).
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QStringLiteral("Api/Account/login/"),
        {{QStringLiteral("username"), QStringLiteral("13800000001")},
         {QStringLiteral("userpwd"), StringHash::md5String(QStringLiteral("123456"))}},
        nullptr,
        [](const QJsonValue& reply) {
            // Any reply code other than 200 leaves the stored account as it was.
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            // The account is stored only when the reply's result parses into one.
            if (const auto account = KTAccount::accountFromResult(reply.toObject().value("result")))
                KTAccountTool::saveAccount(*account);
        },
        {});
}

QList<DemoSteps::Step> steps(const QString& folder)
{
    // The balance label's text from just before the purchase; the last steps compare the label
    // against it.
    auto before = std::make_shared<QString>();
    // Set by the first step's act and held weakly, so a room that has closed reads as null.
    auto room = std::make_shared<QPointer<KTPlayController>>();
    auto wallet = [room] { return walletOver(*room); };
    // The wallet's navigation stack, settled (no push, pop or presentation
    // under way).
    auto settled = [room, wallet] {
        KTBuyController* w = wallet();
        kit::NavigationController* nav = w ? w->navigationController() : nullptr;
        // Checks both the wallet's own stack and the room presenting it. With no wallet, nav is
        // null and the room is never touched.
        return nav && !nav->isTransitioning() && !(*room)->isTransitioning() && nav->topViewController()
               && nav->topViewController()->isAppeared();
    };
    return {
        {QStringLiteral("the room"), [] { return openRoom() != nullptr; },
         [room] {
             *room = openRoom();
             (*room)->gift();
         }},
        {QStringLiteral("the gift panel open, with its balance"),
         [room] {
             KTPlayController* r = *room;
             kit::Button* money = r ? r->money() : nullptr;
             kit::View* strip = money ? money->superview() : nullptr;
             // The panel is the money button's grandparent. Its presentation frame equals its
             // frame once the slide-up has ended, and its bottom must lie within the room's view.
             kit::View* panel = strip ? strip->superview() : nullptr;
             // At rest on screen (no longer sliding up), the balance in.
             return panel && panel->presentationFrame() == panel->frame()
                    && panel->frame().bottom() <= r->view()->bounds().height() && !money->isViewHidden()
                    && money->isEnabled() && money->title().contains(QStringLiteral("余额："));
         },
         [room] { kit::Touch::tap((*room)->money()); }}, // the wallet comes up
        {QStringLiteral("the wallet with its balance"),
         [wallet, settled] {
             KTBuyController* w = wallet();
             // Row 2 of section 0 has to exist, because the act taps that row's price button.
             return w && settled() && w->priceLabel() && !w->priceLabel()->text().isEmpty()
                    && w->tableView()->cellForRow(kit::IndexPath::forRow(2, 0));
         },
         [wallet, folder, before] {
             KTBuyController* w = wallet();
             save(folder, QStringLiteral("wallet.png"));
             *before = w->priceLabel()->text();
             // If row 2 is not a KTBuyCell, nothing is tapped, no alert comes, and the next step
             // times out, which ends the walk.
             if (auto* cell = qobject_cast<KTBuyCell*>(w->tableView()->cellForRow(kit::IndexPath::forRow(2, 0))))
                 kit::Touch::tap(cell->priceButton());
         }},
        {QStringLiteral("the choice of how to pay"),
         [] {
             kit::AlertController* alert = kit::AlertController::visibleAlert();
             // Waits until the alert is fully shown and offers this action; the act then taps the
             // same action by its title.
             return alert && alert->isAppeared() && alert->buttonForAction(QStringLiteral("苹果商店购买"));
         },
         [] { kit::AlertController::visibleAlert()->tapAction(QStringLiteral("苹果商店购买")); }},
        {QStringLiteral("the store's sheet"),
         [] {
             kit::StorePurchaseSheet* sheet = kit::StorePurchaseSheet::visibleSheet();
             return sheet && sheet->isAppeared();
         },
         [folder] {
             save(folder, QStringLiteral("store-sheet.png"));
             // The picture is taken before the buy tap, while the sheet is still up.
             kit::Touch::tap(kit::StorePurchaseSheet::visibleSheet()->buyButton());
         }},
        {QStringLiteral("the wallet's new balance"),
         [wallet, settled, before] {
             KTBuyController* w = wallet();
             // A changed balance alone is not enough: the sheet and any alert must also be gone
             // and the stack settled before the records are opened.
             return w && settled() && !kit::StorePurchaseSheet::visibleSheet() && !kit::AlertController::visibleAlert()
                    && w->priceLabel()->text() != *before;
         },
         [wallet] { wallet()->detailClick(); }},
        {QStringLiteral("the transaction records"),
         [wallet, settled] {
             KTBuyController* w = wallet();
             // Any screen above the wallet counts as the records that detailClick pushed.
             return w && settled() && w->navigationController()->topViewController() != w;
         },
         [wallet] { wallet()->navigationController()->popViewController(true); }},
        {QStringLiteral("the wallet again"),
         [wallet, settled] {
             KTBuyController* w = wallet();
             // Popped back: the wallet is on top again and nothing is moving.
             return w && settled() && w->navigationController()->topViewController() == w;
         },
         [wallet, folder, before] {
             save(folder, QStringLiteral("wallet-after.png"));
             // Both texts go to the log, so the change in balance can be read from the output.
             qInfo().noquote() << "demo: wallet balance before" << *before << "after"
                               << wallet()->priceLabel()->text();
         }},
    };
}

} // namespace DemoWallet
