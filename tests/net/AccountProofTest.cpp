#include "platform/core/time/Clock.h"
#include "platform/core/data/Json.h"
#include "platform/net/HttpClient.h"
#include "standin/AccountApi.h"
#include "standin/LoginThrottle.h"
#include "standin/MenuApi.h"
#include "standin/RegisterApi.h"
#include "standin/SmsGateway.h"
#include "standin/Standin.h"
#include "tests/support/TestSupport.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <optional>

using standin::RegisterApi;
using standin::SampleData;
using standin::SmsGateway;
using testing_support::waitUntil;

namespace {

// The account routes' proofs against the stand-in, on the virtual clock.
class AccountProofTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.sms().setPrintsMessages(false);
    }

    QJsonObject get(const QString& path, const QVariantMap& params)
    {
        std::optional<QJsonObject> answer;
        kit::HttpClient client;
        client.setAcceptedContentTypes({});
        client.GET(server.api().url(path), params, nullptr, [&](const QJsonValue& v) { answer = v.toObject(); },
                   [&](const kit::HttpError&) { answer = QJsonObject(); }, &scope);
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 10));
        return answer.value_or(QJsonObject());
    }
    int code(const QString& path, const QVariantMap& params) { return get(path, params).value("code").toInt(); }

    // Sends the verification message with `code` to `mobile`; answers the gateway's "stat".
    QString sendCode(const QString& mobile, const QString& code)
    {
        const QJsonObject r = get(SmsGateway::kPath, {{"ac", "send"},
                                                      {"uid", server.sms().uid()},
                                                      {"pwd", server.sms().password()},
                                                      {"mobile", mobile},
                                                      {"content", QStringLiteral("您的验证码是%1，请提交验证码完成验证。").arg(code)}});
        return r.value("stat").toString();
    }
    int reset(const QString& phone, const QString& smscode, const QString& password = "fresh1")
    {
        QVariantMap p{{"phone", phone}, {"userpwd", SampleData::md5Hex(password)}};
        if (!smscode.isNull())
            p.insert("smscode", smscode);
        return code(RegisterApi::kRecoverPath, p);
    }
    int registerNumber(const QString& phone, const QString& smscode, const QString& nickname)
    {
        QVariantMap p{{"username", phone}, {"nickname", nickname}, {"userpwd", SampleData::md5Hex("abc123")}};
        if (!smscode.isNull())
            p.insert("smscode", smscode);
        return code(RegisterApi::kRegisterPath, p);
    }
    bool logsIn(const QString& phone, const QString& password)
    {
        return server.data().login(phone, SampleData::md5Hex(password)).has_value();
    }

    testing_support::VirtualClock clock;
    standin::Standin server;
    QObject scope;
};

TEST_F(AccountProofTest, ResetAndRegistrationNeedTheFreshCodeSentToThatNumber)
{
    const QString user = "13800000001";
    const QString other = "13912340000";
    ASSERT_EQ(sendCode(user, "1111"), "100");
    ASSERT_EQ(sendCode(other, "2222"), "100");
    struct Case {
        const char* name;
        QString code;
    };
    for (const Case& c : {Case{"no code", QString()}, Case{"empty code", ""}, Case{"another number's code", "2222"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reset(user, c.code), RegisterApi::kCodeRefused);
        EXPECT_EQ(registerNumber("13700000000", c.code, "新人"), RegisterApi::kCodeRefused);
    }
    EXPECT_TRUE(logsIn(user, "123456"));

    // The right code resets once; used, it proves nothing more.
    EXPECT_EQ(reset(user, "1111"), 200);
    EXPECT_TRUE(logsIn(user, "fresh1"));
    EXPECT_EQ(reset(user, "1111", "again1"), RegisterApi::kCodeRefused);
    EXPECT_TRUE(logsIn(user, "fresh1"));

    // A registration refused for a taken nickname keeps its code for the retry.
    EXPECT_EQ(registerNumber(other, "2222", QStringLiteral("财经小白")), RegisterApi::kCodeRefused);
    EXPECT_EQ(registerNumber(other, "2222", "新人"), 200);
    EXPECT_TRUE(server.data().hasUsername(other));

    // Only the last code sent to a number counts.
    kit::Clock::advance(60);
    ASSERT_EQ(sendCode(user, "3333"), "100");
    ASSERT_EQ(sendCode(user, "4444"), "100");
    EXPECT_EQ(reset(user, "3333"), RegisterApi::kCodeRefused);
    EXPECT_EQ(reset(user, "4444"), 200);
}

TEST_F(AccountProofTest, ACodeExpiresAndTooManyWrongTriesVoidIt)
{
    const QString user = "13800000001";
    ASSERT_EQ(sendCode(user, "1234"), "100");
    kit::Clock::advance(SmsGateway::kCodeLifetime + 1);
    EXPECT_EQ(reset(user, "1234"), RegisterApi::kCodeRefused);

    ASSERT_EQ(sendCode(user, "5678"), "100");
    for (int i = 0; i < SmsGateway::kMaxWrongCodes; ++i)
        EXPECT_EQ(reset(user, QString::number(1000 + i)), RegisterApi::kCodeRefused);
    // The right code comes too late now.
    EXPECT_EQ(reset(user, "5678"), RegisterApi::kCodeRefused);
    EXPECT_TRUE(logsIn(user, "123456"));
    // A new code starts afresh.
    kit::Clock::advance(60);
    ASSERT_EQ(sendCode(user, "9012"), "100");
    EXPECT_EQ(reset(user, "9012"), 200);
}

TEST_F(AccountProofTest, PasswordChangeCarriesTheCodeToo)
{
    const QString token = server.data().login("13800000001", SampleData::md5Hex("123456"))->value("token").toString();
    const QVariantMap change{{"accesstoken", token},
                             {"olduserpwd", SampleData::md5Hex("123456")},
                             {"newuserpwd", SampleData::md5Hex("654321")},
                             {"phone", "13800000001"}};
    EXPECT_EQ(code(RegisterApi::kChangePath, change), RegisterApi::kCodeRefused);
    ASSERT_EQ(sendCode("13800000001", "0042"), "100");
    QVariantMap proven = change;
    proven.insert("smscode", "0042");
    EXPECT_EQ(code(RegisterApi::kChangePath, proven), 200);
    EXPECT_TRUE(logsIn("13800000001", "654321"));
}

TEST_F(AccountProofTest, GatewaySendsAFewMessagesPerNumberAMinute)
{
    for (int i = 0; i < SmsGateway::kMessagesPerMinute; ++i)
        EXPECT_EQ(sendCode("13800000001", "1000"), "100");
    EXPECT_EQ(sendCode("13800000001", "1000"), "105");
    EXPECT_EQ(sendCode("13900000009", "1000"), "100"); // another number is not held up
    EXPECT_EQ(server.sms().outbox().size(), SmsGateway::kMessagesPerMinute + 1);
    kit::Clock::advance(60);
    EXPECT_EQ(sendCode("13800000001", "1000"), "100");
}

TEST_F(AccountProofTest, RepeatedWrongPasswordsLockTheNumberForAWhile)
{
    using standin::LoginThrottle;
    auto login = [&](const QString& password) {
        return code(standin::AccountApi::kLoginPath,
                    {{"username", "13800000001"}, {"userpwd", SampleData::md5Hex(password)}});
    };
    for (int i = 0; i < LoginThrottle::kFreeTries; ++i)
        EXPECT_EQ(login("guess"), standin::AccountApi::kCodeWrongLogin);
    // Locked: even the right password is turned away, and so is another try later on.
    EXPECT_EQ(login("123456"), standin::AccountApi::kCodeWrongLogin);
    kit::Clock::advance(LoginThrottle::kFirstLock - 1);
    EXPECT_EQ(login("123456"), standin::AccountApi::kCodeWrongLogin);
    // Another number is not locked.
    EXPECT_EQ(code(standin::AccountApi::kLoginPath,
                   {{"username", "13800000002"}, {"userpwd", SampleData::md5Hex("123456")}}),
              200);
    kit::Clock::advance(1);
    // One more wrong password locks for twice as long.
    EXPECT_EQ(login("guess"), standin::AccountApi::kCodeWrongLogin);
    kit::Clock::advance(2 * LoginThrottle::kFirstLock - 1);
    EXPECT_EQ(login("123456"), standin::AccountApi::kCodeWrongLogin);
    kit::Clock::advance(1);
    EXPECT_EQ(login("123456"), 200);
    // A right password ends the run: the next wrong one is free again.
    EXPECT_EQ(login("guess"), standin::AccountApi::kCodeWrongLogin);
    EXPECT_EQ(login("123456"), 200);
}

TEST_F(AccountProofTest, SocialLoginNeedsAnIdentityThatIsVouchedFor)
{
    const QVariantMap bare{{"openid", "wx-1"}, {"nickname", "微信朋友"}, {"loginflag", "3"}, {"gender", "1"}};
    QVariantMap withToken = bare;
    withToken.insert("platformtoken", "wx-token");
    // Nothing vouched for: every social login is refused.
    EXPECT_EQ(code(RegisterApi::kSocialPath, bare), RegisterApi::kCodeRefused);
    EXPECT_EQ(code(RegisterApi::kSocialPath, withToken), RegisterApi::kCodeRefused);

    server.socialIdentities().vouch("wx-1", "wx-token");
    EXPECT_EQ(code(RegisterApi::kSocialPath, bare), RegisterApi::kCodeRefused);
    QVariantMap wrong = bare;
    wrong.insert("platformtoken", "other");
    EXPECT_EQ(code(RegisterApi::kSocialPath, wrong), RegisterApi::kCodeRefused);
    const QJsonObject ok = get(RegisterApi::kSocialPath, withToken);
    EXPECT_EQ(ok.value("code").toInt(), 200);
    EXPECT_EQ(ok.value("result").toObject().value("type"), QJsonValue("3"));
}

TEST_F(AccountProofTest, SignInCountStartsAgainOnTheEighthDayAndAfterAMissedDay)
{
    using standin::MenuApi;
    const QString token = server.data().login("13800000001", SampleData::md5Hex("123456"))->value("token").toString();
    auto result = [&](const char* path) { return get(path, {{"accesstoken", token}}).value("result").toObject(); };
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        const QJsonObject signedIn = result(MenuApi::kAddSignsPath);
        EXPECT_EQ(signedIn.value("signcount"), QJsonValue(QString::number(day)));
        // The reply also tells the new points and level.
        const qint64 points = 1320 + 100 * day;
        EXPECT_EQ(signedIn.value("expervalue"), QJsonValue(QString::number(points)));
        EXPECT_EQ(signedIn.value("gradeid"), QJsonValue(SampleData::levelFor(points)));
        EXPECT_EQ(code(MenuApi::kAddSignsPath, {{"accesstoken", token}}), MenuApi::kCodeRefused); // once a day
        EXPECT_EQ(result(MenuApi::kGetSignsPath).value("signcount"), QJsonValue(QString::number(day)));
        kit::Clock::stepDate(86400);
    }
    // The eighth day: the count has started again.
    EXPECT_EQ(result(MenuApi::kGetSignsPath).value("signcount"), QJsonValue("0"));
    EXPECT_EQ(result(MenuApi::kAddSignsPath).value("signcount"), QJsonValue("1"));
    kit::Clock::stepDate(86400);
    EXPECT_EQ(result(MenuApi::kAddSignsPath).value("signcount"), QJsonValue("2"));
    // A day missed starts it again too.
    kit::Clock::stepDate(2 * 86400);
    EXPECT_EQ(result(MenuApi::kGetSignsPath).value("signcount"), QJsonValue("0"));
    EXPECT_EQ(server.data().accountForToken(token)->value("gradeid"), QJsonValue(SampleData::levelFor(1320 + 900)));
}

} // namespace
