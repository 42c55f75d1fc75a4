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
        server.data().addUser(QJsonObject{{"username", "buyer"}, {"nickname", "买家"}, {"type", "2"}, {"balance", "10"}},
                              "pw");
        token = server.data().login("buyer", standin::SampleData::md5Hex("pw"))->value("token").toString();
        server.data().setDiamonds(token, 5);
    }

    QJsonObject get(const QString& path, const QVariantMap& params)
    {
        kit::HttpClient client;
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
    EXPECT_EQ(reply.value("result").toObject(), (QJsonObject{{"veltoramoney", "5"}, {"balance", "10"}}));
    EXPECT_EQ(get(standin::GiftApi::kBalancePath, {{"accesstoken", "nobody"}}).value("code").toInt(),
              standin::GiftApi::kCodeBadToken);
}

TEST_F(GiftApiTest, DiamondsAreBoughtFromTheMoneyBalanceWhileItLasts)
{
    const QJsonObject bought = get(standin::GiftApi::kBuyWithMoneyPath, {{"accesstoken", token}, {"diamonds", "36"}});
    EXPECT_EQ(bought.value("code").toInt(), 200);
    EXPECT_EQ(bought.value("result").toObject(), (QJsonObject{{"diamonds", "41"}, {"balance", "4"}}));
    EXPECT_EQ(server.data().diamonds(token), 41);

    struct Case {
        const char* diamonds;
        int code;
    };
    for (const Case& c : {Case{"60", 300}, Case{"0", 300}, Case{"-6", 300}, Case{"abc", 300}, Case{"", 300}}) {
        SCOPED_TRACE(c.diamonds);
        EXPECT_EQ(get(standin::GiftApi::kBuyWithMoneyPath, {{"accesstoken", token}, {"diamonds", c.diamonds}})
                      .value("code")
                      .toInt(),
                  c.code);
    }
    EXPECT_EQ(server.data().diamonds(token), 41);
    EXPECT_EQ(get(standin::GiftApi::kBuyWithMoneyPath, {{"accesstoken", "nobody"}, {"diamonds", "6"}})
                  .value("code")
                  .toInt(),
              standin::GiftApi::kCodeBadToken);
}

// Parts of a purchase bought one by one never cost less than the whole, and
// the whole never less than its price: a part of a cent is charged in full.
TEST_F(GiftApiTest, PartsOfAPurchaseNeverCostLessThanTheWhole)
{
    const QJsonObject account = *server.data().accountForToken(token);
    // What buying these counts one after the other takes from a balance of 10.
    auto cost = [&](const QList<int>& counts) {
        server.ledger().setMoney(account, 10);
        for (int n : counts)
            EXPECT_EQ(get(standin::GiftApi::kBuyWithMoneyPath, {{"accesstoken", token}, {"diamonds", n}})
                          .value("code")
                          .toInt(),
                      200);
        return qRound64((10 - server.ledger().money(account)) * 100);
    };
    struct Case {
        int whole;
        QList<int> parts;
    };
    for (const Case& c : {Case{4, {2, 2}}, Case{2, {1, 1}}, Case{10, {5, 5}}, Case{7, {3, 4}}, Case{8, {1, 7}},
                          Case{36, {18, 18}}}) {
        SCOPED_TRACE(c.whole);
        const qint64 whole = cost({c.whole});
        EXPECT_GE(whole * standin::GiftApi::kDiamondsPerYuan, c.whole * 100);
        EXPECT_LT((whole - 1) * standin::GiftApi::kDiamondsPerYuan, c.whole * 100);
        EXPECT_GE(cost(c.parts), whole);
    }
}
