/*
 * Tests the diamond wallet, KTBuyController, end to end against the in-process store and API that
 * standin_ provides. A test launches with an account, then opens the wallet from the menu
 * (openWallet) or the way the live room does (presentWallet). It drives the confirmation alert and
 * the store sheet through the fixture's helpers, then runs the virtual clock with settle until
 * request counts, HUD texts or the payment queue's unfinished count match. Together the tests
 * follow a purchase from the tap, through the receipt check and the diamond report, to the balance
 * refresh. Other cases cover failures before and after the sheet, lost replies, forged receipts,
 * restarts with unfinished transactions, two purchases at once, guests and the records list.
 */
#include "account/wallet/KTDetailCell.h"
#include "account/wallet/KTDetailController.h"
#include "platform/core/time/Date.h"
#include "platform/core/system/Rsa.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/NavigationItem.h"
#include "standin/StoreApi.h"
#include "standin/WalletApi.h"
#include "tests/wallet/WalletFixture.h"
#include "tests/support/Fences.h"
#include "tests/support/Settled.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QSet>
#include <QTcpServer>

using standin::ScriptedReply;
using standin::StoreApi;
using standin::WalletApi;

namespace {

// Unlike the others, the balance path is written out here rather than taken from a constant on the
// API classes.
constexpr const char* kBalance = "Api/User/getbalance";
constexpr const char* kBuy = WalletApi::kBuyDiamondPath;
constexpr const char* kVerify = StoreApi::kVerifyPath;
constexpr const char* kPurchase = StoreApi::kPurchasePath;
constexpr const char* kProducts = StoreApi::kProductsPath;

class WalletTest : public WalletFixture {};

TEST_F(WalletTest, PacksShowAtOnceAndTheHeaderOnlyAfterTheBalanceReply)
{
    launch(loggedIn(kUser));
    // The balance reply is held until the checks before it are done.
    standin_.api().script(kBalance, ScriptedReply::held());
    KTBuyController* wallet = openWallet();
    ASSERT_NE(wallet, nullptr);
    // The balance request has gone out and its reply is held, so everything checked until the
    // release shows the wallet with no balance reply.
    ASSERT_TRUE(settle([&] { return standin_.api().requestCount(kBalance) == 1; }));
    EXPECT_EQ(wallet->title(), "我的账户");
    EXPECT_EQ(wallet->navigationItem()->rightBarButtonItem() != nullptr, true);
    // The packs are there before any reply; the header is not.
    const QList<QPair<QString, QString>> packs{{"36", "¥ 6"}, {"180", "¥ 30"}, {"588", "¥ 98"}};
    for (int row = 0; row < 3; ++row) {
        KTBuyCell* cell = pack(wallet, row);
        EXPECT_EQ(cell->countLabel()->text(), packs[row].first);
        EXPECT_EQ(cell->priceButton()->title(), packs[row].second);
        // Only the third pack, the 588-diamond one, shows its explanation line.
        EXPECT_EQ(cell->explainLabel()->isViewHidden(), row != 2) << row;
    }
    EXPECT_EQ(pack(wallet, 2)->explainLabel()->text(), "首充98元奖励100钻，经验值500+");
    EXPECT_EQ(wallet->buyItems(), QStringList({"com.quillon.gift1", "com.quillon.gift2", "com.quillon.gift3"}));
    EXPECT_EQ(wallet->tableView()->tableHeaderView(), nullptr);
    // The 240-point footer exists from the start; the header appears only after the reply and is
    // 120 points tall (570).
    EXPECT_EQ(wallet->tableView()->tableFooterView()->frame().height(), 240);

    // Exactly one held reply is let go.
    EXPECT_EQ(standin_.api().release(kBalance), 1);
    ASSERT_TRUE(settle([&] { return wallet->priceLabel() != nullptr; }));
    EXPECT_EQ(wallet->priceLabel()->text(), "1000");
    EXPECT_EQ(wallet->tableView()->tableHeaderView()->frame().height(), 120);
    // The balance is asked for with the logged-in account's token.
    EXPECT_EQ(params(kBalance, "accesstoken").value(0), KTAccountTool::account()->token);
    screenshot("wallet.png");
}

TEST_F(WalletTest, ABalanceReplyOtherThan200LeavesNoHeaderAndNoMessage)
{
    launch(loggedIn(kUser));
    // HTTP 200 whose body carries code 300: the wallet treats it neither as a balance nor as an
    // error to show.
    standin_.api().script(kBalance, ScriptedReply::raw(200, "application/json", R"({"code":300})"));
    KTBuyController* wallet = openWallet();
    ASSERT_TRUE(settle([&] { return standin_.api().requestCount(kBalance) == 1; }));
    // A further 0.3 s gives a late header or HUD time to appear before the checks.
    kit::Clock::advance(0.3);
    EXPECT_EQ(wallet->tableView()->tableHeaderView(), nullptr);
    EXPECT_TRUE(hudTexts().isEmpty());
}

TEST_F(WalletTest, CancellingTheConfirmationStartsNothing)
{
    launch(loggedIn(kUser));
    KTBuyController* wallet = openWallet();
    // Answering the alert with its cancel choice must stop everything: no products request, no
    // product code, no sheet, no transaction.
    tapPack(wallet, 1, "取消购买");
    kit::Clock::advance(1.0);
    EXPECT_EQ(standin_.api().requestCount(kProducts), 0);
    EXPECT_TRUE(wallet->code().isEmpty());
    EXPECT_EQ(kit::StorePurchaseSheet::visibleSheet(), nullptr);
    EXPECT_EQ(unfinished(), 0);
}

TEST_F(WalletTest, BuyingThe588PackEndToEnd)
{
    launch(loggedIn(kUser));
    KTBuyController* wallet = openWallet();
    // Waiting for the header makes the first balance request complete, so the count of 2 at 627 is
    // one on opening plus one after the credit.
    ASSERT_TRUE(settle([&] { return wallet->priceLabel() != nullptr; }));
    tapPack(wallet, 2);
    // The pack's count and product code are set when the alert is answered, before the store sheet
    // appears.
    EXPECT_EQ(wallet->buyInAppCount(), "588");
    EXPECT_EQ(wallet->code(), "com.quillon.gift3");

    ASSERT_TRUE(settle([] { return kit::StorePurchaseSheet::visibleSheet() != nullptr; }));
    kit::Clock::advance(1.0);
    // The sheet's price comes from the store's product list for the third pack.
    EXPECT_EQ(kit::StorePurchaseSheet::visibleSheet()->payment().price, "98");
    screenshot("store_sheet.png");
    answerSheet(true, "com.quillon.gift3");

    ASSERT_TRUE(settle([&] { return standin_.api().requestCount(kBuy) == 1 && unfinished() == 0; }));
    EXPECT_EQ(params(kBuy, "diamonds"), QStringList({"588"}));
    // The receipt the store signed went to the check as one JSON object, and
    // with the transaction to the report.
    const auto check = standin_.api().requests(kVerify);
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check[0].header("Content-Type"), "application/json");
    // Fed back the same request body, the store's check answers status 0: the receipt is authentic
    // and was issued.
    EXPECT_EQ(standin_.store().validate(check[0].body).value("status").toInt(), 0);
    const QString receipt = QJsonDocument::fromJson(check[0].body).object().value("receipt-data").toString();
    EXPECT_EQ(params(kBuy, "receipt"), QStringList({receipt}));
    // The report names the transaction the store recorded for this purchase.
    EXPECT_EQ(params(kBuy, "transaction_id"),
              QStringList({standin_.store().purchases().value(0).value("transaction_id").toString()}));
    // The open wallet asks for the balance again and shows the new one.
    ASSERT_TRUE(settle([&] { return wallet->priceLabel() && wallet->priceLabel()->text() == "1588"; }));
    // 1000 + 588 = 1588, fetched by the second balance request.
    EXPECT_EQ(standin_.api().requestCount(kBalance), 2);
    kit::Clock::advance(1.0);
    // A successful purchase shows no HUD at all.
    EXPECT_TRUE(hudTexts().isEmpty());
    screenshot("wallet_after.png");

    // Back from the records, its own bar buttons show again.
    wallet->detailClick();
    kit::Clock::advance(1.0);
    wallet->navigationController()->popViewController(true);
    // Popping back from the records triggers a third balance request.
    ASSERT_TRUE(settle([&] { return standin_.api().requestCount(kBalance) == 3; }));
    kit::Clock::advance(1.0);
    for (auto* item : {wallet->navigationItem()->leftBarButtonItem(), wallet->navigationItem()->rightBarButtonItem()})
        EXPECT_TRUE(item->customView()->isVisible());
    EXPECT_EQ(wallet->priceLabel()->text(), "1588");
    EXPECT_EQ(standin_.store().purchases().size(), 1);
    // The ledger holds one record for the purchase, credited as +588.
    const auto records = standin_.ledger().records(kUser);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].value("specialdes").toString(), "购买钻石");
    EXPECT_EQ(records[0].value("realprice").toString(), "+588");
}

// arrange sets up one failure before the tap, on the payment queue or on standin_; sheet says
// whether the store sheet must be answered; message is the HUD text that ends the case.
struct StoreFailure {
    const char* name;
    std::function<void(WalletFixture*, standin::Standin&)> arrange;
    bool sheet;          // the store's sheet comes up
    const char* message; // HUD
};

class WalletFailureTest : public WalletFixture {};

TEST_F(WalletFailureTest, EachStoreFailureTellsTheUserAndCreditsNothing)
{
    // The first three cases fail before any sheet appears; the last two fail after buy is tapped
    // on the sheet.
    const QList<StoreFailure> cases{
        {"payments not allowed", [](WalletFixture*, standin::Standin&) { kit::PaymentQueue::setCanMakePayments(false); },
         false, "不允许程序内付费"},
        {"no products", [](WalletFixture*, standin::Standin& s) { s.store().setProducts({}); }, false, "没有商品"},
        {"products request fails",
         [](WalletFixture*, standin::Standin& s) {
             // The products request gets an HTML error page with status 500.
             s.api().script(kProducts, ScriptedReply::raw(500, "text/html", "<html>down</html>"));
         },
         false, "支付失败"},
        {"transaction failed", [](WalletFixture*, standin::Standin& s) { s.store().failNextPurchases(); }, true,
         "交易失败"},
        {"store refuses payments", [](WalletFixture*, standin::Standin& s) { s.store().setRefusePayments(true); },
         true, "交易失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch(loggedIn(kUser));
        KTBuyController* wallet = openWallet();
        c.arrange(this, standin_);
        tapPack(wallet, 0);
        if (c.sheet)
            answerSheet(true, "com.quillon.gift1");
        ASSERT_TRUE(settle([&] { return hudTexts().contains(c.message); }));
        // In no case does a receipt reach the check or a report reach the server.
        EXPECT_EQ(standin_.api().requestCount(kVerify), 0);
        EXPECT_EQ(standin_.api().requestCount(kBuy), 0);
        // A failed transaction is finished: nothing comes back at the next start.
        EXPECT_EQ(unfinished(), 0);
        // Ready for the next case.
        kit::Clock::advance(2.0);
        // The loop shares one fixture, so each arrange is undone here: payments allowed, the store
        // accepting, no failing purchases, the product list restored, and scripts and logs
        // cleared.
        delegate_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forgetStore();
        kit::PaymentQueue::setCanMakePayments(true);
        standin_.store().setRefusePayments(false);
        standin_.store().failNextPurchases(0);
        // The three packs at 6, 30 and 98, plus the balance product at 98.
        standin_.store().setProducts({{"com.quillon.gift1", "36钻石", "6"}, {"com.quillon.gift2", "180钻石", "30"},
                                      {"com.quillon.gift3", "588钻石", "98"}, {"com.quillon.balance", "余额充值98元", "98"}});
        standin_.api().clearScripts();
        standin_.api().clearLog();
    }
}

TEST_F(WalletTest, CancellingTheStoreSheetFailsTheTransaction)
{
    launch(loggedIn(kUser));
    KTBuyController* wallet = openWallet();
    tapPack(wallet, 0);
    // Cancelling on the sheet fails the transaction; no purchase request reaches the store and the
    // queue is left empty.
    answerSheet(false);
    ASSERT_TRUE(settle([&] { return hudTexts().contains("交易失败"); }));
    EXPECT_EQ(standin_.api().requestCount(kPurchase), 0);
    EXPECT_EQ(unfinished(), 0);
}

TEST_F(WalletTest, AForgedReceiptIsRefusedAndNotReported)
{
    launch(loggedIn(kUser));
    KTBuyController* wallet = openWallet();
    // The purchase hands back a receipt made with a key that is not the store's.
    const auto other = kit::Rsa::generate(1024);
    ASSERT_TRUE(other.has_value());
    // The payload claims transaction 1 for the third pack, but it is signed with the other key.
    const QJsonObject payload{{"receipt_id", "forged-1"},
                              {"in_app", QJsonArray{QJsonObject{{"transaction_id", "1"}, {"product_id", "com.quillon.gift3"}}}}};
    const QByteArray forged = standin_.store().signedReceipt(payload, other->privatePem);
    // The scripted purchase reply reports success under transaction 999, carrying the forged
    // receipt in base64.
    const QJsonObject reply{{"state", "purchased"}, {"transaction_id", "999"}, {"receipt", QString(forged.toBase64())}};
    standin_.api().script(kPurchase, ScriptedReply::raw(200, "application/json", QJsonDocument(reply).toJson()));
    buyPack(wallet, 2);
    // The user is told the receipt failed verification and a record was kept; no diamond report is
    // sent.
    ASSERT_TRUE(settle([&] { return hudTexts().contains("购买凭证未通过验证，已保存记录，请联系客服"); }));
    EXPECT_EQ(standin_.api().requestCount(kBuy), 0);
    // Refused for good: on record, and finished.
    EXPECT_EQ(unfinished(), 0);
    // The refused purchase is kept as one on-record entry in the coordinator's records.
    EXPECT_EQ(KTPurchaseCoordinator::shared()->records().onRecord().size(), 1);
}

// The store's answer to a charge is lost (the connection broke after the
// charge went out): the charge is asked for again under the same key while
// the application runs, and credited once.
TEST_F(WalletTest, AChargeWhoseAnswerWasLostIsAskedAgainWhileTheApplicationRuns)
{
    const KTAccount account = loggedIn(kUser);
    launch(account);
    // The purchase path is scripted to drop its replies, with a count of 2.
    standin_.api().script(kPurchase, ScriptedReply::dropped(), 2);
    buyPack(openWallet(), 0);
    ASSERT_TRUE(settle([&] { return standin_.api().requestCount(kPurchase) >= 1; }));
    // Up to 60 s of virtual clock gives room for the repeated charges; 1000 + 36 = 1036 means the
    // first pack was credited exactly once.
    ASSERT_TRUE(settle([&] { return unfinished() == 0 && standin_.data().diamonds(account.token) == 1036; }, 60));
    EXPECT_GE(standin_.api().requestCount(kPurchase), 2);
    const auto keys = params(kPurchase, "request");
    // Every repeated charge carries the same "request" key, and the store holds a single purchase.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 1);
    EXPECT_EQ(standin_.store().purchases().size(), 1);
    EXPECT_FALSE(hudTexts().contains("交易失败"));
}

TEST_F(WalletTest, APurchaseWithTheStoreUnreachableFailsAndLeavesNothingPending)
{
    const KTAccount account = loggedIn(kUser);
    launch(account);
    KTBuyController* wallet = openWallet();
    tapPack(wallet, 0);
    ASSERT_TRUE(settle([] { return kit::StorePurchaseSheet::visibleSheet() != nullptr; }));
    // The store goes out of reach between its sheet and the charge.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // The queue is pointed at the dead port only after the sheet is up, so the failure falls
    // between the sheet and the charge.
    kit::PaymentQueue::setStoreUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    answerSheet(true);
    ASSERT_TRUE(settle([&] { return hudTexts().contains("交易失败"); }));
    EXPECT_EQ(unfinished(), 0);
    end();
    // After the application ends, the queue's file lists no transaction.
    EXPECT_TRUE(storedTransactions().isEmpty());

    // Nothing comes back at the next start, with the store in reach again.
    launch(account);
    // The clock runs 2 s and everything settles before the checks: no charge is retried and the
    // balance stays at 1000.
    kit::Clock::advance(2.0);
    ASSERT_TRUE(testing_support::settled());
    EXPECT_EQ(unfinished(), 0);
    EXPECT_TRUE(hudTexts().isEmpty());
    EXPECT_EQ(standin_.api().requestCount(kPurchase), 0);
    EXPECT_EQ(standin_.data().diamonds(account.token), 1000);
}

TEST_F(WalletTest, TheReceiptCheckTellsTrueReceiptsFromMadeUpOnes)
{
    // Builds the check's request body: the receipt file in base64 under "receipt-data".
    auto body = [](const QByteArray& file) { return "{\"receipt-data\" : \"" + file.toBase64() + "\"}"; };
    // A true one, as the store hands it out.
    launch(loggedIn(kUser));
    KTBuyController* wallet = openWallet();
    buyPack(wallet, 0);
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    // The receipt file the store left after the purchase above.
    QFile file(kit::PaymentQueue::appStoreReceiptPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray real = file.readAll();

    // The payload is decoded, its receipt_id changed and re-encoded, while the signature stays as
    // it was, so the signature no longer matches.
    QJsonObject altered = QJsonDocument::fromJson(real).object();
    QJsonObject payload = QJsonDocument::fromJson(QByteArray::fromBase64(altered.value("payload").toString().toLatin1())).object();
    payload.insert("receipt_id", "changed");
    altered.insert("payload", QString(QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64()));
    const auto other = kit::Rsa::generate(1024);
    ASSERT_TRUE(other.has_value());

    // The real receipt passes; the altered one and the one signed with another key are not
    // authentic; one signed with the store's key but never issued is unknown; bytes that are not a
    // receipt, or a body without receipt-data, are malformed.
    const QList<QPair<QByteArray, int>> cases{
        {body(real), 0},
        {body(QJsonDocument(altered).toJson()), StoreApi::kStatusNotAuthentic},
        {body(standin_.store().signedReceipt(payload, other->privatePem)), StoreApi::kStatusNotAuthentic},
        {body(standin_.store().signedReceipt(payload)), StoreApi::kStatusUnknown}, // signed, never issued
        {body("not a receipt"), StoreApi::kStatusMalformed},
        {"{}", StoreApi::kStatusMalformed},
    };
    for (const auto& [request, status] : cases)
        EXPECT_EQ(standin_.store().validate(request).value("status").toInt(), status) << request.left(60).constData();
}

// The parameter picks how the diamond report fails: false answers it with code 300, true drops its
// replies.
class ReportFailureTest : public WalletFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ReportFailureTest, AnUncreditedPurchaseStaysUnfinishedAndTheNextStartCreditsItOnce)
{
    const bool unreachable = GetParam();
    const KTAccount account = loggedIn(kUser);
    launch(account);
    KTBuyController* wallet = openWallet();
    if (unreachable)
        standin_.api().script(kBuy, ScriptedReply::dropped(), 2);
    else
        standin_.api().script(kBuy, ScriptedReply::raw(200, "application/json", R"({"code":300})"));
    buyPack(wallet, 2);
    // The report failed, so the transaction stays in the queue and the balance stays at 1000.
    ASSERT_TRUE(settle([&] { return hudTexts().contains("购买失败"); }));
    EXPECT_EQ(unfinished(), 1);
    EXPECT_EQ(standin_.data().diamonds(account.token), 1000);
    // Without the scripts, the report at the next start succeeds.
    standin_.api().clearScripts();

    // The next start: the store delivers it again and it is credited once.
    restart(account);
    // The queue reloads its file, the store delivers the transaction again, and 588 is credited
    // once, giving 1588.
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    EXPECT_EQ(standin_.data().diamonds(account.token), 1588);
    EXPECT_EQ(params(kBuy, "diamonds").last(), "588");
    // All reports so far; the third start must add none.
    const int reports = standin_.api().requestCount(kBuy);

    // And not again at the start after.
    restart(account);
    // Running the clock and settling leaves no late report room to slip past the check.
    kit::Clock::advance(2.0);
    ASSERT_TRUE(testing_support::settled());
    EXPECT_EQ(standin_.api().requestCount(kBuy), reports);
    EXPECT_EQ(standin_.data().diamonds(account.token), 1588);
}

INSTANTIATE_TEST_SUITE_P(RefusedOrUnreachable, ReportFailureTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Unreachable" : "Refused"; });

TEST_F(WalletTest, ATransactionCreditedButNotFinishedIsNotCreditedAgain)
{
    const KTAccount account = loggedIn(kUser);
    launch(account);
    buyPack(openWallet(), 0);
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    // The application ended between the report's answer and the finish:
    // the queue's file still lists the transaction.
    end();
    // A normal finish leaves the file empty; the next line writes the credited transaction back,
    // in state 1, as though the finish never happened.
    EXPECT_TRUE(storedTransactions().isEmpty());
    const QJsonObject purchase = standin_.store().purchases().value(0);
    storeTransactions({QJsonObject{{"local", "x1"}, {"id", purchase.value("transaction_id")},
                                   {"product", "com.quillon.gift1"}, {"state", 1}}});

    launch(account);
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    // The restored transaction is finished without a second report, and the balance stays 1036.
    EXPECT_EQ(standin_.api().requestCount(kBuy), 1);
    EXPECT_EQ(standin_.data().diamonds(account.token), 1036);
}

TEST_F(WalletTest, TwoQuickPurchasesAreEachCreditedForTheirOwnPack)
{
    const KTAccount account = loggedIn(kUser);
    launch(account);
    KTBuyController* wallet = openWallet();
    // The second starts before the first has come back from the store.
    wallet->chooseStoreWithCell(pack(wallet, 0));
    wallet->chooseStoreWithCell(pack(wallet, 2));
    EXPECT_EQ(wallet->buyInAppCount(), "588");
    // The sheets come up in the order the purchases started: the first pack, then the third.
    answerSheet(true, "com.quillon.gift1");
    answerSheet(true, "com.quillon.gift3");
    ASSERT_TRUE(settle([&] { return standin_.api().requestCount(kBuy) == 2 && unfinished() == 0; }));
    QStringList sent = params(kBuy, "diamonds");
    // Sorted because the two reports may arrive in either order.
    sent.sort();
    EXPECT_EQ(sent, QStringList({"36", "588"}));
    EXPECT_EQ(standin_.data().diamonds(account.token), 1000 + 36 + 588);
    // Nothing is left in flight in the coordinator.
    EXPECT_EQ(KTPurchaseCoordinator::shared()->inFlight(), 0);
}

TEST_F(WalletTest, AGuestFromALiveRoomBuysWithTheGuestToken)
{
    // An account of type "1", with the wallet opened as the live room does.
    const KTAccount guest = ofType("1");
    launch(guest);
    KTBuyController* wallet = presentWallet();
    buyPack(wallet, 0);
    ASSERT_TRUE(settle([&] { return standin_.api().requestCount(kBuy) == 1 && unfinished() == 0; }));
    // The report carries the guest's token.
    EXPECT_EQ(params(kBuy, "accesstoken"), QStringList({guest.token}));
}

TEST_F(WalletTest, RecordsLoadOnceWithTheDayTheyWereMade)
{
    const KTAccount account = loggedIn(kUser);
    // The dates taken before and after the records are made let the check at 923 pass if midnight
    // falls between them.
    const QDate before = kit::Date::now().toDateTime().date();
    // 25 records with amounts -1 to -25, the last made being the newest.
    for (int i = 1; i <= 25; ++i)
        standin_.ledger().addRecord(kUser, QStringLiteral("记录%1").arg(i), "钻石", QStringLiteral("-%1").arg(i));
    const QDate after = kit::Date::now().toDateTime().date();
    launch(account);
    KTBuyController* wallet = openWallet();
    wallet->detailClick();
    kit::Clock::advance(1.0);
    auto* detail = qobject_cast<KTDetailController*>(wallet->navigationController()->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), "交易记录");
    // The whole list, newest first, from one request with the token only.
    ASSERT_TRUE(settle([&] { return detail->items().size() == 25; }));
    ASSERT_TRUE(testing_support::httpSettled());
    const auto asked = standin_.api().requests(WalletApi::kDetailPath);
    ASSERT_EQ(asked.size(), 1);
    // The only query key is the token: no page or count.
    EXPECT_EQ(asked[0].query.keys(), QStringList({"accesstoken"}));
    EXPECT_EQ(detail->items().first().specialdes, "记录25");
    EXPECT_EQ(detail->items().last().specialdes, "记录1");
    auto* cell = qobject_cast<KTDetailCell*>(detail->tableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->speciaLabel()->text(), "记录25");
    EXPECT_EQ(cell->payLabel()->text(), "钻石");
    EXPECT_EQ(cell->preiceLabel()->text(), "-25");
    // The day the record was made, not a count from the service's start.
    EXPECT_TRUE(cell->creatLabel()->text() == before.toString("MM-dd")
                || cell->creatLabel()->text() == after.toString("MM-dd"))
        << cell->creatLabel()->text().toStdString();
    screenshot("records.png");

    // Scrolling the list asks for nothing more.
    detail->tableView()->setContentOffset(QPointF(0, 25 * 70));
    kit::Clock::advance(2.0);
    ASSERT_TRUE(testing_support::httpSettled());
    EXPECT_EQ(standin_.api().requestCount(WalletApi::kDetailPath), 1);
    EXPECT_EQ(detail->items().size(), 25);
}

} // namespace
