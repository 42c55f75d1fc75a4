#include "account/wallet/KTPurchaseRecords.h"
#include "platform/core/system/Rsa.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTask.h"
#include "standin/StoreApi.h"
#include "standin/WalletApi.h"
#include "tests/support/Fences.h"
#include "tests/support/HttpOutcome.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/Settled.h"
#include "tests/wallet/WalletFixture.h"

using standin::ScriptedReply;
using standin::StoreApi;
using standin::WalletApi;

namespace {

constexpr const char* kBuy = WalletApi::kBuyDiamondPath;
constexpr const char* kVerify = StoreApi::kVerifyPath;
constexpr const char* kPurchase = StoreApi::kPurchasePath;

// Crediting store purchases: only what the store's receipt proves, once, to
// the account that paid, whenever the application ends.
class PurchaseTest : public WalletFixture {
protected:
    // The sample user's diamonds, whatever token the test left him.
    qint64 userDiamonds() { return standin_.data().diamonds(loggedIn(kUser).token); }

    // Buys the pack on row `row` while the credit report cannot get through:
    // the paid transaction stays unfinished for a later start.
    void buyUncredited(int row)
    {
        standin_.api().script(kBuy, ScriptedReply::dropped(), 2);
        buyPack(presentWallet(), row);
        ASSERT_TRUE(settle([&] { return hudTexts().contains("购买失败"); }));
        ASSERT_EQ(unfinished(), 1);
        standin_.api().clearScripts();
    }
    // A purchase put on record: the next start tries nothing again (no check,
    // no report, no message) and the record stays.
    void expectNotTriedAgain(const KTAccount& account)
    {
        const int reports = standin_.api().requestCount(kBuy);
        const int checks = standin_.api().requestCount(kVerify);
        restart(account);
        kit::Clock::advance(2.0);
        ASSERT_TRUE(testing_support::settled());
        EXPECT_EQ(standin_.api().requestCount(kBuy), reports);
        EXPECT_EQ(standin_.api().requestCount(kVerify), checks);
        EXPECT_TRUE(hudTexts().isEmpty());
        EXPECT_EQ(KTPurchaseCoordinator::shared()->records().onRecord().size(), 1);
    }
    // The receipt check's answer for the device's receipt as the store gives it.
    QJsonObject genuineAnswer()
    {
        QFile file(kit::PaymentQueue::appStoreReceiptPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray body = QJsonDocument(QJsonObject{{"receipt-data", QString(file.readAll().toBase64())}})
                                    .toJson(QJsonDocument::Compact);
        const QJsonObject answer = standin_.store().validate(body);
        EXPECT_EQ(answer.value("status").toInt(-1), 0);
        return answer;
    }
};

TEST_F(PurchaseTest, OnlyTheNumberZeroIsAValidReceiptStatus)
{
    const KTAccount account = loggedIn(kUser);
    launch(account);
    buyUncredited(0);
    const QJsonObject genuine = genuineAnswer();
    const int reportsBefore = standin_.api().requestCount(kBuy);
    // Each start delivers the transaction again; the receipt check answers
    // the genuine receipt with another status each time.
    const QList<QPair<QJsonValue, bool>> cases{
        {QJsonValue(QJsonValue::Null), false}, {QJsonValue(QStringLiteral("error")), false},
        {QJsonValue(false), false},            {QJsonValue(QJsonArray{}), false},
        {QJsonValue(0.5), false},              {QJsonValue(21005), false},
        {QJsonValue(QStringLiteral("0")), false}, {QJsonValue(0), true},
    };
    for (const auto& [status, credits] : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{status}).toJson(QJsonDocument::Compact).toStdString());
        QJsonObject answer = genuine;
        answer.insert("status", status);
        standin_.api().script(kVerify, ScriptedReply::raw(200, "application/json", QJsonDocument(answer).toJson()));
        restart(account);
        if (credits) {
            ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
            EXPECT_EQ(standin_.api().requestCount(kBuy), reportsBefore + 1);
            EXPECT_EQ(userDiamonds(), 1036);
        } else {
            const bool temporary = status.isDouble() && status.toDouble() > 1;
            ASSERT_TRUE(settle([&] {
                return hudTexts().contains(temporary ? "购买过程中发生错误" : "购买失败，未通过验证！");
            }));
            EXPECT_EQ(standin_.api().requestCount(kBuy), reportsBefore);
            EXPECT_EQ(unfinished(), 1);
            EXPECT_EQ(userDiamonds(), 1000);
        }
    }
}

// The validation service's own statuses: one it calls temporary is asked
// again at the next start; any other refuses the receipt for good, which puts
// the purchase on record once.
TEST_F(PurchaseTest, AReceiptRefusedForGoodIsOnRecordOnceAndATemporaryRefusalIsRetried)
{
    const QString refused = QStringLiteral("购买凭证未通过验证，已保存记录，请联系客服");
    const QList<QPair<int, bool>> cases{
        {StoreApi::kStatusMalformed, false}, {StoreApi::kStatusNotAuthentic, false}, {StoreApi::kStatusUnknown, false},
        {21005, true}, {21100, true}, {21199, true},
    };
    for (const auto& [status, retried] : cases) {
        SCOPED_TRACE(status);
        const KTAccount account = loggedIn(kUser);
        launch(account);
        buyUncredited(0);
        const int reports = standin_.api().requestCount(kBuy);
        QJsonObject answer = genuineAnswer();
        answer.insert("status", status);
        standin_.api().script(kVerify, ScriptedReply::raw(200, "application/json", QJsonDocument(answer).toJson()),
                              -1);
        // Checked at each start while the refusal is temporary; refused for
        // good, it is checked once, told once and kept on record.
        for (int start = 1; start <= (retried ? 2 : 1); ++start) {
            SCOPED_TRACE(start);
            const int checks = standin_.api().requestCount(kVerify);
            restart(account);
            ASSERT_TRUE(settle([&] {
                return hudTexts().contains(retried ? QStringLiteral("购买过程中发生错误") : refused);
            }));
            ASSERT_TRUE(testing_support::settled());
            EXPECT_EQ(standin_.api().requestCount(kVerify), checks + 1);
            EXPECT_EQ(unfinished(), retried ? 1 : 0);
            const auto kept = KTPurchaseCoordinator::shared()->records().onRecord();
            ASSERT_EQ(kept.size(), retried ? 0 : 1);
            if (!retried) {
                EXPECT_EQ(kept[0].reason, refused);
            }
        }
        if (!retried)
            expectNotTriedAgain(account);
        EXPECT_EQ(standin_.api().requestCount(kBuy), reports);
        EXPECT_EQ(userDiamonds(), 1000);
        end();
        forgetStore();
        standin_.api().clearScripts();
        standin_.api().clearLog();
    }
}

// A guest is never signed in again once another account is stored: when the
// server refuses the lapsed guest's token, the purchase goes on record once
// instead of asking every later start to sign in to it.
TEST_F(PurchaseTest, AGuestsPurchaseAfterTheGuestLapsedIsOnRecordOnceAndNeverRetried)
{
    const QString reason = QStringLiteral("这笔购买属于已失效的游客账号，无法到账，已保存记录，请联系客服");
    const KTAccount buyer = ofType("1");
    launch(buyer);
    buyUncredited(0);
    standin_.data().expireToken(buyer.token);
    const KTAccount next = ofType("1");
    restart(next);
    ASSERT_TRUE(settle([&] { return hudTexts().contains(reason); }));
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    EXPECT_EQ(params(kBuy, "accesstoken").last(), buyer.token);
    const auto kept = KTPurchaseCoordinator::shared()->records().onRecord();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].reason, reason);
    expectNotTriedAgain(next);
    EXPECT_EQ(standin_.data().diamonds(next.token), 0);
}

// Entries that can never be reported: each is finished, kept on record with
// its reason and not tried again; the genuine purchase beside it is credited.
TEST_F(PurchaseTest, ATransactionThatCannotBeProvenIsKeptOnRecordAndNeverCredited)
{
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> makeUp; // from a copy of the genuine entry
        const char* reason;
    };
    const QList<Case> cases{
        {"made-up transaction beside a genuine receipt",
         [](QJsonObject& e) {
             e.insert("id", "1000000999999");
             e.insert("product", "com.quillon.gift3");
         },
         "购买凭证中没有这笔交易，已保存记录，请联系客服"},
        {"a product the application does not sell",
         [](QJsonObject& e) {
             e.insert("id", "1000000999998");
             e.insert("product", "com.quillon.gift9");
         },
         "这笔购买的商品无法识别，已保存记录，请联系客服"},
        {"no known buyer",
         [](QJsonObject& e) {
             e.insert("id", "1000000999997");
             e.insert("user", "");
         },
         "这笔购买无法确认购买账号，已保存记录，请联系客服"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KTAccount account = loggedIn(kUser);
        launch(account);
        const qint64 start = userDiamonds();
        buyUncredited(0);
        end();
        QJsonArray entries = storedTransactions();
        ASSERT_EQ(entries.size(), 1);
        QJsonObject madeUp = entries[0].toObject();
        madeUp.insert("local", "made-up");
        c.makeUp(madeUp);
        entries.append(madeUp);
        storeTransactions(entries);

        launch(account);
        ASSERT_TRUE(settle([&] { return hudTexts().contains(c.reason); }));
        ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
        EXPECT_EQ(userDiamonds(), start + 36);
        EXPECT_FALSE(params(kBuy, "transaction_id").contains(madeUp.value("id").toString()));
        const auto kept = KTPurchaseCoordinator::shared()->records().onRecord();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].transactionId, madeUp.value("id").toString());
        EXPECT_EQ(kept[0].reason, c.reason);

        expectNotTriedAgain(account);

        end();
        forgetStore();
        standin_.api().clearLog();
    }
}

// The application ends while a reply is on its way: after the store charged,
// or after the server credited. The next start credits the purchase once.
TEST_F(PurchaseTest, AnApplicationEndedBeforeAnAnswerCreditsExactlyOnceAtTheNextStart)
{
    for (const char* path : {kPurchase, kBuy}) {
        SCOPED_TRACE(path);
        const KTAccount account = loggedIn(kUser);
        launch(account);
        const qint64 start = userDiamonds();
        const int charges = int(standin_.store().purchases().size());
        const auto records = standin_.ledger().records(kUser).size();
        standin_.api().script(path, ScriptedReply::held());
        buyPack(presentWallet(), 0);
        // The store charged (or the server credited); its answer is held.
        ASSERT_TRUE(settle([&] { return standin_.api().requestCount(path) == 1; }));
        EXPECT_EQ(standin_.store().purchases().size(), charges + 1);
        end();
        standin_.api().release(path);

        launch(account);
        ASSERT_TRUE(settle([&] { return unfinished() == 0 && userDiamonds() == start + 36; }));
        ASSERT_TRUE(testing_support::httpSettled());
        kit::Clock::advance(1.0);
        EXPECT_EQ(userDiamonds(), start + 36);
        EXPECT_EQ(standin_.store().purchases().size(), charges + 1); // charged once
        EXPECT_EQ(standin_.api().requestCount(path), 2);
        EXPECT_EQ(standin_.ledger().records(kUser).size(), records + 1);

        end();
        forgetStore();
        standin_.api().clearLog();
    }
}

TEST_F(PurchaseTest, TheServerCreditsOnlyAProvenTransactionAndOnlyOnce)
{
    const KTAccount account = loggedIn(kUser);
    launch(account);
    buyPack(presentWallet(), 0);
    ASSERT_TRUE(settle([&] { return unfinished() == 0 && userDiamonds() == 1036; }));
    const standin::HttpRequest report = standin_.api().requests(kBuy).value(0);
    const QVariantMap proven{{"accesstoken", report.param("accesstoken")},
                             {"diamonds", "36"},
                             {"transaction_id", report.param("transaction_id")},
                             {"receipt", report.param("receipt")}};
    const KTAccount guest = ofType("1");
    const auto other = kit::Rsa::generate(1024);
    ASSERT_TRUE(other.has_value());
    const QJsonObject forgedPayload{
        {"receipt_id", "forged"},
        {"in_app", QJsonArray{QJsonObject{{"transaction_id", "1000000999999"}, {"product_id", "com.quillon.gift1"}}}}};
    const QString forged = standin_.store().signedReceipt(forgedPayload, other->privatePem).toBase64();

    struct Case {
        const char* name;
        const char* path;
        QVariantMap params;
        int code;
    };
    auto with = [&](QVariantMap p, const QVariantMap& changes) {
        for (auto it = changes.begin(); it != changes.end(); ++it)
            if (it.value().isNull())
                p.remove(it.key());
            else
                p.insert(it.key(), it.value());
        return p;
    };
    const QList<Case> cases{
        {"no receipt", kBuy, with(proven, {{"receipt", QVariant()}}), WalletApi::kCodeRefused},
        {"no transaction", kBuy, with(proven, {{"transaction_id", QVariant()}}), WalletApi::kCodeRefused},
        {"made-up transaction", kBuy, with(proven, {{"transaction_id", "1000000999999"}}), WalletApi::kCodeRefused},
        {"another pack", kBuy, with(proven, {{"diamonds", "588"}}), WalletApi::kCodeRefused},
        {"forged receipt", kBuy, with(proven, {{"transaction_id", "1000000999999"}, {"receipt", forged}}),
         WalletApi::kCodeRefused},
        {"a top-up without proof", WalletApi::kBuyBalancePath, {{"accesstoken", guest.token}, {"balance", "98"}},
         WalletApi::kCodeRefused},
        {"a top-up proven by a pack", WalletApi::kBuyBalancePath,
         with(proven, {{"diamonds", QVariant()}, {"balance", "98"}}), WalletApi::kCodeRefused},
        {"the same report again", kBuy, proven, 200},
        {"the same proof from another account", kBuy, with(proven, {{"accesstoken", guest.token}}),
         WalletApi::kCodeRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::HttpOutcome out;
        kit::HttpClient().GET(standin_.api().url(c.path), c.params, nullptr, out.success(), out.failure());
        ASSERT_TRUE(out.wait());
        ASSERT_TRUE(out.value.has_value());
        EXPECT_EQ(out.value->toObject().value("code").toInt(), c.code);
    }
    EXPECT_EQ(userDiamonds(), 1036);
    EXPECT_EQ(standin_.data().diamonds(guest.token), 0);
    EXPECT_EQ(standin_.ledger().records(kUser).size(), 1);
    EXPECT_EQ(standin_.ledger().money(*standin_.data().accountForToken(guest.token)), 0);
}

// A receipt is no voucher for whoever holds it: another account that reports
// the buyer's transaction first is refused, and the buyer is still credited.
TEST_F(PurchaseTest, AnotherAccountReportingTheReceiptIsRefusedAndTheBuyerCredited)
{
    const KTAccount buyer = loggedIn(kUser);
    launch(buyer);
    buyUncredited(2);
    const standin::HttpRequest report = standin_.api().requests(kBuy).value(0);
    ASSERT_EQ(report.param("diamonds"), "588");

    const KTAccount other = loggedIn("13800000002"); // 50 diamonds
    const KTAccount guest = ofType("1");
    for (const KTAccount& thief : {other, guest}) {
        SCOPED_TRACE(thief.nickname.toStdString());
        testing_support::HttpOutcome out;
        kit::HttpClient().GET(standin_.api().url(kBuy),
                              {{"accesstoken", thief.token},
                               {"diamonds", "588"},
                               {"transaction_id", report.param("transaction_id")},
                               {"receipt", report.param("receipt")}},
                              nullptr, out.success(), out.failure());
        ASSERT_TRUE(out.wait());
        ASSERT_TRUE(out.value.has_value());
        EXPECT_EQ(out.value->toObject().value("code").toInt(), WalletApi::kCodeRefused);
    }
    EXPECT_EQ(standin_.data().diamonds(other.token), 50);
    EXPECT_EQ(standin_.data().diamonds(guest.token), 0);

    // The buyer's own report at the next start is credited.
    restart(loggedIn(kUser));
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    EXPECT_EQ(userDiamonds(), 1588);
    EXPECT_EQ(standin_.data().diamonds(other.token), 50);
}

// The store's receipt lists what the device has not finished: after
// hundreds of purchases the credit report (which carries the receipt in its
// query) stays as small as after the first.
TEST_F(PurchaseTest, TheReportStaysSmallHoweverManyPurchasesTheDeviceMade)
{
    launch(loggedIn(kUser));
    KTBuyController* wallet = presentWallet();
    buyPack(wallet, 0);
    ASSERT_TRUE(settle([&] { return unfinished() == 0 && userDiamonds() == 1036; }));
    QFile deviceFile(kit::Folders::root() + "/Library/Store/device");
    ASSERT_TRUE(deviceFile.open(QIODevice::ReadOnly));
    const QString device = QString::fromLatin1(deviceFile.readAll()).trimmed();
    // The application told the store it finished the transaction.
    ASSERT_TRUE(settle([&] { return standin_.store().unfinished(device).isEmpty(); }));

    // Many more purchases on the device, each finished, straight at the store.
    for (int i = 0; i < 398; ++i) {
        const QJsonObject bought = standin_.store().purchase(device, "com.quillon.gift1", "someone");
        ASSERT_EQ(bought.value("state").toString(), "purchased");
        ASSERT_TRUE(standin_.store().finish(device, bought.value("transaction_id").toString()));
    }

    buyPack(wallet, 0);
    ASSERT_TRUE(settle([&] { return unfinished() == 0 && userDiamonds() == 1072; }));
    const standin::HttpRequest report = standin_.api().requests(kBuy).last();
    const qsizetype requestLine = report.method.size() + report.rawPath.size() + report.rawQuery.size() + 11;
    EXPECT_LT(requestLine, 2048);
    ASSERT_TRUE(settle([&] { return standin_.store().unfinished(device).isEmpty(); }));
    EXPECT_EQ(standin_.store().purchases().size(), 400);
}

TEST_F(PurchaseTest, ARetryAfterLogOutGoesToTheBuyerNeverToTheNewGuest)
{
    const KTAccount buyer = loggedIn(kUser);
    launch(buyer);
    buyUncredited(2);
    // The buyer's token is kept for the retry, readable by the user only.
    const auto permissions = QFile::permissions(KTPurchaseRecords::filePath());
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // Logged out: a fresh guest now, and the buyer's token no longer holds.
    // The purchase is kept for the buyer, and the guest is told so.
    const KTAccount guest = ofType("1");
    standin_.data().expireToken(buyer.token);
    restart(guest);
    ASSERT_TRUE(settle([&] {
        return hudTexts().contains("这笔购买属于购买时登录的账号，已为该账号保留，请登录该账号后到账");
    }));
    EXPECT_EQ(unfinished(), 1);
    EXPECT_EQ(params(kBuy, "accesstoken").last(), buyer.token);
    EXPECT_FALSE(params(kBuy, "accesstoken").contains(guest.token));
    EXPECT_EQ(standin_.data().diamonds(guest.token), 0);

    // The buyer signs in again: credited to him, with his new token.
    const KTAccount back = loggedIn(kUser);
    restart(back);
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    EXPECT_EQ(params(kBuy, "accesstoken").last(), back.token);
    EXPECT_EQ(standin_.data().diamonds(back.token), 1588);
    EXPECT_EQ(standin_.data().diamonds(guest.token), 0);
}

TEST_F(PurchaseTest, AGuestsTokenThatStillHoldsIsCreditedAfterTheGuestIsReplaced)
{
    const KTAccount buyer = ofType("1");
    launch(buyer);
    buyUncredited(0);
    const KTAccount next = ofType("1");
    restart(next);
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    EXPECT_EQ(params(kBuy, "accesstoken").last(), buyer.token);
    EXPECT_EQ(standin_.data().diamonds(buyer.token), 36);
    EXPECT_EQ(standin_.data().diamonds(next.token), 0);
}

TEST_F(PurchaseTest, TheReceiptCheckIsFencedAndAnEndlessAnswerFailsBounded)
{
    launch(loggedIn(kUser));
    // Held: the check is one of the requests the network fence waits for.
    standin_.api().script(kVerify, ScriptedReply::held());
    KTBuyController* wallet = presentWallet();
    buyPack(wallet, 0);
    ASSERT_TRUE(settle([&] { return standin_.api().requestCount(kVerify) == 1; }));
    EXPECT_GT(kit::HttpTask::pendingCount(), 0);
    standin_.api().release(kVerify);
    ASSERT_TRUE(settle([&] { return unfinished() == 0; }));
    ASSERT_TRUE(testing_support::httpSettled());

    // An answer that never ends: the check fails as a transport error within
    // the client's bound, and the purchase waits for the next start.
    testing_support::RawHttpServer endless(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
    endless.setFlood(true);
    ASSERT_TRUE(endless.start());
    qputenv("VELTORA_STORE_RECEIPTURL", endless.url("verifyReceipt").toUtf8());
    AppConfig::reload();
    buyPack(wallet, 1);
    ASSERT_TRUE(settle([&] { return hudTexts().contains("购买过程中发生错误"); }, 60));
    ASSERT_TRUE(testing_support::httpSettled());
    EXPECT_EQ(unfinished(), 1);
    EXPECT_EQ(standin_.api().requestCount(kBuy), 1);
}

} // namespace
