#pragma once

#include "account/wallet/KTBuyCell.h"
#include "account/wallet/KTBuyController.h"
#include "account/wallet/KTPurchaseCoordinator.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/core/data/Folders.h"
#include "platform/services/PaymentQueue.h"
#include "platform/services/StorePurchaseSheet.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/MenuFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

// The application against the stand-in with its store: the store, the
// receipt check and the API server all on the in-process stand-in.
class WalletFixture : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        forgetStore();
        qputenv("VELTORA_STORE_URL", standin_.apiBaseUrl().toUtf8());
        qputenv("VELTORA_STORE_RECEIPTURL", standin_.api().url(QStringLiteral("verifyReceipt")).toUtf8());
        AppConfig::reload();
        kit::PaymentQueue::setCanMakePayments(true);
    }
    void TearDown() override
    {
        kit::Clock::advance(1.0);
        forgetStore();
        qunsetenv("VELTORA_STORE_URL");
        qunsetenv("VELTORA_STORE_RECEIPTURL");
        MenuFixture::TearDown();
        kit::PaymentQueue::setCanMakePayments(true);
    }

    // As if the application had never run: no queue, no coordinator, no
    // store files.
    void forgetStore()
    {
        KTPurchaseCoordinator::reset();
        kit::PaymentQueue::resetDefaultQueue();
        QDir(kit::Folders::root() + "/Library/Store").removeRecursively();
        QFile::remove(KTPurchaseRecords::filePath());
    }
    // The application ends and starts again (what it stored stays).
    void restart(const std::optional<KTAccount>& account)
    {
        end();
        launch(account);
    }
    // The application ends where it stands: replies still on their way are
    // never seen.
    void end()
    {
        kit::Clock::advance(1.0);
        delegate_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KTPurchaseCoordinator::reset();
        kit::PaymentQueue::resetDefaultQueue();
    }
    // The payment queue's file of unfinished transactions (while the
    // application is not running).
    static QString storeFile() { return kit::Folders::root() + "/Library/Store/transactions.json"; }
    static QJsonArray storedTransactions()
    {
        QFile f(storeFile());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).array() : QJsonArray();
    }
    static void storeTransactions(const QJsonArray& entries)
    {
        QFile f(storeFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(entries).toJson());
    }

    // Runs the virtual clock and the event loop until pred holds.
    static bool settle(const std::function<bool()>& pred, double seconds = 20.0)
    {
        return testing_support::waitStepping(pred, seconds);
    }

    KTBuyController* openWallet()
    {
        openMenu();
        menu_->myMoneyCount();
        kit::Clock::advance(1.0);
        auto* nav = qobject_cast<XHNavigationController*>(menu_->presentedViewController());
        if (!nav)
            nav = qobject_cast<XHNavigationController*>(slider_->presentedViewController());
        EXPECT_NE(nav, nullptr);
        return nav ? qobject_cast<KTBuyController*>(nav->viewControllers().value(0)) : nullptr;
    }
    // The wallet as the live room's balance button presents it (open to
    // guests too).
    KTBuyController* presentWallet()
    {
        auto* wallet = new KTBuyController;
        slider_->presentViewController(new XHNavigationController(wallet), false);
        kit::Clock::advance(1.0);
        return wallet;
    }
    KTBuyCell* pack(KTBuyController* wallet, int row)
    {
        auto* cell = qobject_cast<KTBuyCell*>(wallet->tableView()->cellForRow(kit::IndexPath::forRow(row, 0)));
        EXPECT_NE(cell, nullptr) << row;
        return cell;
    }
    // Taps a pack's price and answers the confirmation alert.
    void tapPack(KTBuyController* wallet, int row, const QString& answer = QStringLiteral("苹果商店购买"))
    {
        kit::Touch::tap(pack(wallet, row)->priceButton());
        kit::Clock::advance(1.0);
        auto* alert = kit::AlertController::visibleAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "购买钻石");
        EXPECT_EQ(alert->message(), "苹果商店购买");
        EXPECT_TRUE(testing_support::answerAlert(answer));
    }
    // Taps the pack, confirms, and buys on the store's sheet.
    void buyPack(KTBuyController* wallet, int row)
    {
        tapPack(wallet, row);
        answerSheet(true);
    }
    // Waits for the store's sheet and taps "购买" or "取消".
    void answerSheet(bool buy, const QString& product = {})
    {
        ASSERT_TRUE(settle([] { return kit::StorePurchaseSheet::visibleSheet() != nullptr; }));
        kit::Clock::advance(1.0);
        auto* sheet = kit::StorePurchaseSheet::visibleSheet();
        ASSERT_NE(sheet, nullptr);
        if (!product.isEmpty()) {
            EXPECT_EQ(sheet->payment().productIdentifier, product);
        }
        kit::Touch::tap(buy ? sheet->buyButton() : sheet->cancelButton());
        kit::Clock::advance(1.0);
    }
    QStringList params(const QString& path, const QString& name)
    {
        QStringList out;
        for (const auto& r : standin_.api().requests(path))
            out << r.param(name);
        return out;
    }
    int unfinished() const { return int(kit::PaymentQueue::defaultQueue()->transactions().size()); }

    void screenshot(const QString& name)
    {
        QDir().mkpath(VELTORA_SCREENSHOT_DIR);
        EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/" + name, "PNG"));
    }

    static constexpr const char* kUser = "13800000001"; // 1000 diamonds
};
