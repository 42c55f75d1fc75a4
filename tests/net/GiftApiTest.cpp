/*
 * Tests the gift API's balance and diamond purchase on a Standin server. Requests go through
 * kit::HttpClient with its accepted content types set to an empty list. SetUp adds a buyer with
 * money balance "10" and sets 5 diamonds. addBuyer adds a type "2" user and logs in with the md5
 * of "pw". Each test checks the reply codes, then reads the effects straight from server.data()
 * and server.ledger().
 */
#include "platform/core/data/Json.h"
#include "platform/net/HttpClient.h"
#include "standin/GiftApi.h"
#include "standin/Standin.h"
#include "tests/support/TestSupport.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <optional>

namespace {

class GiftApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        token = addBuyer("buyer", "10");
        server.data().setDiamonds(token, 5);
    }

    // The token of a new account with this money balance.
    QString addBuyer(const QString& username, const QString& balance)
    {
        server.data().addUser(
            QJsonObject{{"username", username}, {"nickname", username}, {"type", "2"}, {"balance", balance}}, "pw");
        return server.data().login(username, standin::SampleData::md5Hex("pw"))->value("token").toString();
    }

    QJsonObject get(const QString& path, const QVariantMap& params)
    {
        kit::HttpClient client;
        // The accepted content types are set to an empty list, unlike the three-type default.
        client.setAcceptedContentTypes({});
        std::optional<QJsonObject> answer;
        client.GET(server.api().url(path), params, nullptr, [&](const QJsonValue& v) { answer = v.toObject(); },
                   [&](const kit::HttpError&) { answer = QJsonObject{{"error", true}}; }, &scope);
        EXPECT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }, 10));
        return answer.value_or(QJsonObject());
    }

    standin::Standin server;
    QObject scope;
    QString token;
};

} // namespace

TEST_F(GiftApiTest, BalanceAnswersDiamondsAndMoney)
{
    const QJsonObject reply = get(standin::GiftApi::kBalancePath, {{"accesstoken", token}});
    EXPECT_EQ(reply.value("code").toInt(), 200);
    // Both figures come back as strings: 5 diamonds and money "10".
    EXPECT_EQ(reply.value("result").toObject(), (QJsonObject{{"veltoramoney", "5"}, {"balance", "10"}}));
    EXPECT_EQ(get(standin::GiftApi::kBalancePath, {{"accesstoken", "nobody"}}).value("code").toInt(),
              standin::GiftApi::kCodeBadToken);
}

TEST_F(GiftApiTest, DiamondsAreBoughtFromTheMoneyBalanceWhileItLasts)
{
    const QJsonObject bought = get(standin::GiftApi::kBuyWithMoneyPath, {{"accesstoken", token}, {"diamonds", "36"}});
    EXPECT_EQ(bought.value("code").toInt(), 200);
    // 36 diamonds at 6 a yuan cost 6: money goes from 10 to 4 and diamonds from 5 to 41.
    EXPECT_EQ(bought.value("result").toObject(), (QJsonObject{{"diamonds", "41"}, {"balance", "4"}}));
    EXPECT_EQ(server.data().diamonds(token), 41);

    struct Case {
        const char* diamonds;
        int code;
    };
    // 60 diamonds would cost 10 with only 4 left. Zero, negative, non-numeric and empty amounts
    // are refused with 300 as well.
    for (const Case& c : {Case{"60", 300}, Case{"0", 300}, Case{"-6", 300}, Case{"abc", 300}, Case{"", 300}}) {
        SCOPED_TRACE(c.diamonds);
        EXPECT_EQ(get(standin::GiftApi::kBuyWithMoneyPath, {{"accesstoken", token}, {"diamonds", c.diamonds}})
                      .value("code")
                      .toInt(),
                  c.code);
    }
    // None of the refused purchases changed the diamond count.
    EXPECT_EQ(server.data().diamonds(token), 41);
    EXPECT_EQ(get(standin::GiftApi::kBuyWithMoneyPath, {{"accesstoken", "nobody"}, {"diamonds", "6"}})
                  .value("code")
                  .toInt(),
              standin::GiftApi::kCodeBadToken);
}

// Equal diamond totals cost equal money to the cent, whatever the lots they
// were bought in: the price of the total at 6 diamonds a yuan, any part of a
// cent charged in full, so parts never cost less than the whole, nor more.
TEST_F(GiftApiTest, EqualDiamondTotalsCostEqualMoneyWhateverTheLots)
{
    struct Case {
        QList<int> lots;
        qint64 cents; // taken from the money balance
    };
    // Worked cases: {4} is 4/6 yuan, 66.67 cents, charged as 67, and {2,2} or {1,3} also cost 67
    // in total. {2} is 33.33 cents, charged as 34, and {10} is 166.67 cents, charged as 167.
    const Case cases[] = {
        {{2, 2, 2}, 100},  {{6}, 100},          {QList<int>(300, 2), 10000}, {{600}, 10000},
        {{36}, 600},       {{18, 18}, 600},     {QList<int>(294, 2), 9800},  {{588}, 9800},
        {{4}, 67},         {{2, 2}, 67},        {{1, 3}, 67},                {{2}, 34},
        {{1, 1}, 34},      {{10}, 167},         {{5, 5}, 167},               {{7}, 117},
        {{3, 4}, 117},     {{8}, 134},          {{1, 7}, 134},               {{1, 1, 1, 1, 1, 1, 1, 1}, 134},
    };
    int buyer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lots));
        // Each case gets its own buyer with money 100, so the lots of different cases never share
        // a balance.
        const QString buyerToken = addBuyer(QStringLiteral("buyer%1").arg(++buyer), "100");
        const QJsonObject account = *server.data().accountForToken(buyerToken);
        qint64 diamonds = 0;
        for (int n : c.lots) {
            diamonds += n;
            // The amount goes as an int here and is sent as its text form.
            ASSERT_EQ(get(standin::GiftApi::kBuyWithMoneyPath, {{"accesstoken", buyerToken}, {"diamonds", n}})
                          .value("code")
                          .toInt(),
                      200);
        }
        EXPECT_EQ(server.data().diamonds(buyerToken), diamonds);
        // (100 − money left) × 100, rounded to whole cents, is the amount spent in cents.
        EXPECT_EQ(qRound64((100 - server.ledger().money(account)) * 100), c.cents);
    }
}
