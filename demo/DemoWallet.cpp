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
#include "platform/core/time/Timer.h"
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

namespace DemoWallet {

namespace {

void save(const QString& folder, const QString& name)
{
    if (kit::Window* w = kit::Window::lastWindow())
        if (!w->grab().save(folder + "/" + name, "PNG"))
            qWarning().noquote() << "demo: could not write" << name;
}

KTPlayController* openRoom()
{
    kit::Window* w = kit::Window::lastWindow();
    kit::ViewController* root = w ? w->rootViewController() : nullptr;
    return root ? qobject_cast<KTPlayController*>(root->presentedViewController()) : nullptr;
}

KTBuyController* walletOver(KTPlayController* room)
{
    auto* nav = room ? qobject_cast<kit::NavigationController*>(room->presentedViewController()) : nullptr;
    return nav ? qobject_cast<KTBuyController*>(nav->viewControllers().value(0)) : nullptr;
}

// Runs the steps one after the other, each `gap` seconds after the one before.
void chain(AppDelegate* delegate, QList<std::function<void()>> steps, double gap)
{
    if (steps.isEmpty())
        return;
    auto step = steps.takeFirst();
    kit::Timer::singleShot(gap, delegate, [delegate, step, steps, gap] {
        step();
        chain(delegate, steps, gap);
    });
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
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            if (const auto account = KTAccount::accountFromResult(reply.toObject().value("result")))
                KTAccountTool::saveAccount(*account);
        },
        {});
}

void schedule(AppDelegate* delegate, double after)
{
    const QString folder = qEnvironmentVariable("VELTORA_DEMO_WALLET");
    if (folder.isEmpty())
        return;
    kit::Timer::singleShot(1.5, delegate, [] { signInSampleUser(); });
    bool ok = false;
    double start = qEnvironmentVariable("VELTORA_DEMO_WALLET_DELAY").toDouble(&ok);
    if (!ok || start < 0)
        start = 11.0 + after;
    auto before = std::make_shared<QString>();
    kit::Timer::singleShot(start, delegate, [delegate, folder, before] {
        KTPlayController* room = openRoom();
        if (!room) {
            qWarning().noquote() << "demo: no room open for the wallet walk";
            return;
        }
        room->gift();
        QPointer<KTPlayController> r(room);
        chain(delegate,
              {
                  [r] {
                      if (r && r->money())
                          kit::Touch::tap(r->money()); // the balance button: the wallet comes up
                  },
                  [r, folder, before] {
                      KTBuyController* wallet = walletOver(r);
                      if (!wallet) {
                          qWarning().noquote() << "demo: the balance button opened no wallet";
                          return;
                      }
                      save(folder, QStringLiteral("wallet.png"));
                      *before = wallet->priceLabel() ? wallet->priceLabel()->text() : QString();
                      if (auto* cell = qobject_cast<KTBuyCell*>(
                              wallet->tableView()->cellForRow(kit::IndexPath::forRow(2, 0))))
                          kit::Touch::tap(cell->priceButton());
                  },
                  [] {
                      if (auto* alert = kit::AlertController::visibleAlert())
                          alert->tapAction(QStringLiteral("苹果商店购买"));
                  },
                  [folder] {
                      if (auto* sheet = kit::StorePurchaseSheet::visibleSheet()) {
                          save(folder, QStringLiteral("store-sheet.png"));
                          kit::Touch::tap(sheet->buyButton());
                      }
                  },
                  [r] {
                      if (KTBuyController* wallet = walletOver(r))
                          wallet->detailClick();
                  },
                  [r] {
                      if (KTBuyController* wallet = walletOver(r))
                          wallet->navigationController()->popViewController(true);
                  },
                  [r, folder, before] {
                      KTBuyController* wallet = walletOver(r);
                      const QString balance = wallet && wallet->priceLabel() ? wallet->priceLabel()->text() : QString();
                      save(folder, QStringLiteral("wallet-after.png"));
                      qInfo().noquote() << "demo: wallet balance before" << *before << "after" << balance;
                  },
              },
              2.0);
    });
}

} // namespace DemoWallet
