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
