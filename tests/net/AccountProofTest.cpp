#include "platform/core/time/Clock.h"
#include "platform/core/data/Json.h"
#include "standin/AccountApi.h"
#include "standin/LoginThrottle.h"
#include "standin/MenuApi.h"
#include "standin/RateLimit.h"
#include "standin/RegisterApi.h"
#include "standin/SmsGateway.h"
#include "standin/Standin.h"
#include "tests/support/TestSupport.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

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

    // The JSON answer to a GET of `path` sent from the local address `from`:
    // the stand-in tells clients apart by their address, so 127.0.0.2 is
    // another client than 127.0.0.1.
    QJsonObject get(const QString& path, const QVariantMap& params, const QString& from = kHere)
    {
        QByteArray query;
        for (auto it = params.begin(); it != params.end(); ++it)
            query += (query.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(it.key()) + '=' +
                     QUrl::toPercentEncoding(it.value().toString());
        QTcpSocket socket;
        EXPECT_TRUE(socket.bind(QHostAddress(from)));
        socket.connectToHost(server.api().host(), server.api().port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write("GET /" + path.toUtf8() + '?' + query + " HTTP/1.1\r\nHost: x\r\n\r\n");
        QByteArray reply;
        EXPECT_TRUE(waitUntil([&] {
            reply += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, 10));
        reply += socket.readAll();
        last_ = QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
        return last_;
    }
    int code(const QString& path, const QVariantMap& params, const QString& from = kHere)
    {
        return get(path, params, from).value("code").toInt();
    }
    // The message of the last API answer (its "result" text).
    QString lastMessage() const { return last_.value("result").toString(); }

    // Sends the verification message with `code` to `mobile`; answers the gateway's "stat".
    QString sendCode(const QString& mobile, const QString& code, const QString& from = kHere)
    {
        const QJsonObject r = get(SmsGateway::kPath, {{"ac", "send"},
                                                      {"uid", server.sms().uid()},
                                                      {"pwd", server.sms().password()},
                                                      {"mobile", mobile},
                                                      {"content", QStringLiteral("您的验证码是%1，请提交验证码完成验证。").arg(code)}},
                           from);
        return r.value("stat").toString();
    }
    int reset(const QString& phone, const QString& smscode, const QString& password = "fresh1",
              const QString& from = kHere)
    {
        QVariantMap p{{"phone", phone}, {"userpwd", SampleData::md5Hex(password)}};
        if (!smscode.isNull())
            p.insert("smscode", smscode);
        return code(RegisterApi::kRecoverPath, p, from);
    }
    int registerNumber(const QString& phone, const QString& smscode, const QString& nickname,
                       const QString& from = kHere)
    {
        QVariantMap p{{"username", phone}, {"nickname", nickname}, {"userpwd", SampleData::md5Hex("abc123")}};
        if (!smscode.isNull())
            p.insert("smscode", smscode);
        return code(RegisterApi::kRegisterPath, p, from);
    }
    // `count` wrong codes for `number` from `from` (on the recovery route),
    // each refused as wrong; a new code goes to the number, a minute after
    // the last, whenever the one before has had its kMaxWrongCodes tries.
    void guessWrong(const QString& number, int count, const QString& from = kHere)
    {
        for (int wrong = 0; wrong < count; ++wrong) {
            if (wrong % SmsGateway::kMaxWrongCodes == 0) {
                kit::Clock::advance(61);
                ASSERT_EQ(sendCode(number, QString::number(2000 + wrong), from), "100");
            }
            ASSERT_EQ(reset(number, QString::number(3000 + wrong), "fresh1", from), RegisterApi::kCodeRefused);
            ASSERT_EQ(lastMessage(), "验证码有误") << "wrong code " << wrong + 1 << " from " << qPrintable(from);
        }
    }
    bool logsIn(const QString& phone, const QString& password)
    {
        return server.data().login(phone, SampleData::md5Hex(password)).has_value();
    }
    // The login route's "code" for that username and password, from `from`.
    int login(const QString& username, const QString& password, const QString& from = kHere)
    {
        return code(standin::AccountApi::kLoginPath, {{"username", username}, {"userpwd", SampleData::md5Hex(password)}},
                    from);
    }
    QString tokenOf(const QString& phone, const QString& password)
    {
        return server.data().login(phone, SampleData::md5Hex(password))->value("token").toString();
    }
    int change(const QString& token, const QString& phone, const QString& smscode, const QString& oldPassword,
               const QString& newPassword, const QString& from = kHere)
    {
        return code(RegisterApi::kChangePath,
                    {{"accesstoken", token},
                     {"olduserpwd", SampleData::md5Hex(oldPassword)},
                     {"newuserpwd", SampleData::md5Hex(newPassword)},
                     {"phone", phone},
                     {"smscode", smscode}},
                    from);
    }

    static constexpr const char* kHere = "127.0.0.1";
    testing_support::VirtualClock clock;
    standin::Standin server;
    QJsonObject last_;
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

TEST_F(AccountProofTest, EveryProofIsTheFreshCodeOfTheNumberItProves)
{
    // The caller holds another number and has its fresh code; that code
    // proves nothing about the number a route is about (for a change, the
    // account's own number, whatever number the request names).
    const QString own = "13800000001";
    const QString other = "13912340000";
    const QString token = tokenOf(own, "123456");
    struct Route {
        const char* name;
        QString number;      // the number the code must prove
        QStringList namings; // the numbers the request may name with the other number's code
        std::function<int(const QString& namedNumber, const QString& smscode)> call;
    };
    const Route routes[] = {
        {"registration", "13700000000", {"13700000000"},
         [&](const QString& n, const QString& c) { return registerNumber(n, c, "新人"); }},
        {"change", own, {other, own},
         [&](const QString& n, const QString& c) { return change(token, n, c, "123456", "654321"); }},
        {"recovery", own, {own}, [&](const QString& n, const QString& c) { return reset(n, c); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        kit::Clock::advance(60);
        ASSERT_EQ(sendCode(other, "2222"), "100");
        ASSERT_EQ(sendCode(route.number, "1111"), "100");
        for (const QString& named : route.namings) {
            EXPECT_EQ(route.call(named, "2222"), RegisterApi::kCodeRefused) << qPrintable(named);
            EXPECT_EQ(lastMessage(), "验证码有误");
        }
        // The number's own fresh code proves it, once.
        EXPECT_EQ(route.call(route.number, "1111"), 200);
        EXPECT_EQ(route.call(route.number, "1111"), RegisterApi::kCodeRefused);
        EXPECT_EQ(lastMessage(), "验证码有误");
    }
    EXPECT_TRUE(server.data().hasUsername("13700000000"));
    EXPECT_TRUE(logsIn(own, "fresh1"));
}

TEST_F(AccountProofTest, WrongOldPasswordsCountTowardTheLoginLock)
{
    using standin::LoginThrottle;
    const QString user = "13800000001";
    const QString token = tokenOf(user, "123456");
    ASSERT_EQ(sendCode(user, "0042"), "100");
    // Wrong logins and wrong old passwords are one run.
    for (int i = 0; i + 1 < LoginThrottle::kFreeTries; ++i)
        EXPECT_EQ(login(user, "guess"), standin::AccountApi::kCodeWrongLogin);
    EXPECT_EQ(change(token, user, "0042", "guess", "654321"), RegisterApi::kCodeRefused);
    EXPECT_EQ(lastMessage(), "修改失败");
    // Locked: the right old password changes nothing, and the login is held too.
    EXPECT_EQ(change(token, user, "0042", "123456", "654321"), RegisterApi::kCodeRefused);
    EXPECT_EQ(lastMessage(), standin::AccountApi::tooManyTries());
    EXPECT_EQ(login(user, "123456"), standin::AccountApi::kCodeWrongLogin);
    EXPECT_TRUE(logsIn(user, "123456"));
    // The next wrong one locks for longer; the lock passes with time.
    kit::Clock::advance(LoginThrottle::kFirstLock);
    EXPECT_EQ(change(token, user, "0042", "guess", "654321"), RegisterApi::kCodeRefused);
    EXPECT_EQ(change(token, user, "0042", "123456", "654321"), RegisterApi::kCodeRefused);
    EXPECT_EQ(lastMessage(), standin::AccountApi::tooManyTries());
    kit::Clock::advance(2 * LoginThrottle::kFirstLock);
    EXPECT_EQ(change(token, user, "0042", "123456", "654321"), 200);
    EXPECT_TRUE(logsIn(user, "654321"));
}

TEST_F(AccountProofTest, EveryFormOfANumberIsThatNumberAndLookAlikesAreRefused)
{
    // One number in every form it may be written in: one limit, one code, one account.
    const QStringList forms{"13700000000", "013700000000", "8613700000000", "008613700000000", "+8613700000000"};
    for (int i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(forms[i].toStdString());
        const QString from = QStringLiteral("127.0.0.%1").arg(10 + i); // not the per-client limit
        EXPECT_EQ(sendCode(forms[i], QString::number(1000 + i), from),
                  i < SmsGateway::kMessagesPerMinute ? "100" : "105");
    }
    for (const SmsGateway::Message& m : server.sms().outbox())
        EXPECT_EQ(m.mobile, "13700000000");
    EXPECT_EQ(registerNumber("+8613700000000", "1002", "新人"), 200);
    EXPECT_TRUE(server.data().hasUsername("13700000000"));
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        EXPECT_EQ(login(form, "abc123"), 200);
        EXPECT_EQ(last_.value("result").toObject().value("username"), QJsonValue("13700000000"));
    }
    kit::Clock::advance(60);
    ASSERT_EQ(sendCode("0086" + forms[0], "3333"), "100");
    EXPECT_EQ(registerNumber(forms[1], "3333", "又一个"), RegisterApi::kCodeRefused);
    EXPECT_EQ(lastMessage(), "账号或昵称已存在");

    // Digits of other scripts only look like a number: no message, account or login.
    const QStringList lookAlikes{QStringLiteral("１３６００００００００"), QStringLiteral("١٣٦٠٠٠٠٠٠٠٠"),
                                 QStringLiteral("१३६००००००००"), QStringLiteral("1360000000０"),
                                 QStringLiteral("+８６13600000000"), QStringLiteral("１３８０００００００１")};
    for (const QString& form : lookAlikes) {
        SCOPED_TRACE(form.toStdString());
        EXPECT_EQ(sendCode(form, "4444", "127.0.0.20"), "102");
        EXPECT_EQ(registerNumber(form, "4444", "像数字"), RegisterApi::kCodeRefused);
        EXPECT_FALSE(server.data().hasUsername(form));
        EXPECT_EQ(login(form, "123456"), standin::AccountApi::kCodeWrongLogin);
    }

    // One client sends only so many messages, whatever the numbers.
    for (int i = 0; i < SmsGateway::kMessagesPerClient; ++i)
        EXPECT_EQ(sendCode(QStringLiteral("1390000%1").arg(1000 + i), "5555", "127.0.0.30"), "100");
    EXPECT_EQ(sendCode("13900009999", "5555", "127.0.0.30"), "105");
    EXPECT_EQ(sendCode("13900009999", "5555", "127.0.0.31"), "100");
    kit::Clock::advance(SmsGateway::kClientWindow);
    EXPECT_EQ(sendCode("13900008888", "5555", "127.0.0.30"), "100");
}

TEST_F(AccountProofTest, TheLockHoldsTheSourceOfWrongPasswordsNotTheAccount)
{
    using standin::LoginThrottle;
    const QString attacker = "127.0.0.2";
    const QString owner = "127.0.0.3";
    // A wrong password every quarter of a second from one source: the owner
    // of the account gets in from another every time.
    for (int i = 0; i < 400; ++i) {
        login("13800000001", "guess", attacker);
        kit::Clock::advance(0.25);
        if (i % 20 == 19) {
            SCOPED_TRACE(i);
            EXPECT_EQ(login("13800000001", "123456", owner), 200);
            // The source of the wrong passwords is held, right password or not.
            EXPECT_EQ(login("13800000001", "123456", attacker), standin::AccountApi::kCodeWrongLogin);
            EXPECT_EQ(lastMessage(), standin::AccountApi::tooManyTries());
        }
    }

    // Wrong passwords spread over many numbers hold their source too.
    const QString sprayer = "127.0.0.4";
    for (int i = 0; i < LoginThrottle::kClientWrongTries; ++i)
        EXPECT_EQ(login(QStringLiteral("1370000%1").arg(1000 + i), "123456", sprayer),
                  standin::AccountApi::kCodeWrongLogin);
    EXPECT_EQ(login("13800000002", "123456", sprayer), standin::AccountApi::kCodeWrongLogin);
    EXPECT_EQ(lastMessage(), standin::AccountApi::tooManyTries());
    EXPECT_EQ(login("13800000002", "123456", owner), 200);
    kit::Clock::advance(LoginThrottle::kClientWindow);
    EXPECT_EQ(login("13800000002", "123456", sprayer), 200);
}

TEST_F(AccountProofTest, WrongCodesCountAgainstTheGuesserAcrossNewCodes)
{
    const QString user = "13800000001";
    // New codes each bring a few tries, but the client's wrong tries at the number add up.
    static_assert(SmsGateway::kWrongCodesPerClient > SmsGateway::kMaxWrongCodes);
    ASSERT_NO_FATAL_FAILURE(guessWrong(user, SmsGateway::kWrongCodesPerClient));
    kit::Clock::advance(61);
    ASSERT_EQ(sendCode(user, "7777"), "100");
    EXPECT_EQ(reset(user, "7777"), RegisterApi::kCodeRefused);
    EXPECT_EQ(lastMessage(), standin::AccountApi::tooManyTries());
    EXPECT_TRUE(logsIn(user, "123456"));
    // Once the tries have left the window, a fresh code proves the number again.
    kit::Clock::advance(SmsGateway::kWrongCodeWindow);
    ASSERT_EQ(sendCode(user, "8888"), "100");
    EXPECT_EQ(reset(user, "8888"), 200);
    EXPECT_TRUE(logsIn(user, "fresh1"));
}

TEST_F(AccountProofTest, WrongCodesFromOneClientLeaveTheHolderOfTheNumberIn)
{
    // From one client, a client's fill of wrong codes at each number, over
    // new codes: the holder of the number, from another client, proves it
    // with a fresh code on every route, while the guesser stays held and
    // its refused tries do not use up the holder's code.
    const QString guesser = "127.0.0.2";
    const QString holder = "127.0.0.3";
    const QString own = "13800000001";
    const QString newcomer = "13700000000";
    const QString token = tokenOf(own, "123456");
    struct Route {
        const char* name;
        QString number;
        std::function<int(const QString& smscode)> call; // from the holder
    };
    const Route routes[] = {
        {"recovery", own, [&](const QString& c) { return reset(own, c, "fresh1", holder); }},
        {"change", own, [&](const QString& c) { return change(token, own, c, "fresh1", "654321", holder); }},
        {"registration", newcomer, [&](const QString& c) { return registerNumber(newcomer, c, "新人", holder); }},
    };
    for (const QString& number : {own, newcomer})
        ASSERT_NO_FATAL_FAILURE(guessWrong(number, SmsGateway::kWrongCodesPerClient, guesser));
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        kit::Clock::advance(61);
        ASSERT_EQ(sendCode(route.number, "1111", holder), "100");
        for (int i = 0; i < SmsGateway::kMaxWrongCodes; ++i) {
            EXPECT_EQ(reset(route.number, QString::number(4000 + i), "fresh1", guesser), RegisterApi::kCodeRefused);
            EXPECT_EQ(lastMessage(), standin::AccountApi::tooManyTries());
        }
        EXPECT_EQ(reset(route.number, "1111", "fresh1", guesser), RegisterApi::kCodeRefused);
        EXPECT_EQ(lastMessage(), standin::AccountApi::tooManyTries());
        EXPECT_EQ(route.call("1111"), 200) << qPrintable(lastMessage());
    }
    EXPECT_TRUE(logsIn(own, "654321"));
    EXPECT_TRUE(server.data().hasUsername(newcomer));
}

TEST_F(AccountProofTest, WrongCodesSpreadOverManyClientsShutTheNumberForAWhile)
{
    const QString user = "13800000001";
    const QString holder = "127.0.0.3";
    // Each client its fill of wrong codes, until the number's ceiling.
    static_assert(SmsGateway::kWrongCodesPerNumber % SmsGateway::kWrongCodesPerClient == 0);
    for (int client = 0; client < SmsGateway::kWrongCodesPerNumber / SmsGateway::kWrongCodesPerClient; ++client)
        ASSERT_NO_FATAL_FAILURE(
            guessWrong(user, SmsGateway::kWrongCodesPerClient, QStringLiteral("127.0.2.%1").arg(client + 1)));
    kit::Clock::advance(61);
    ASSERT_EQ(sendCode(user, "7777", holder), "100");
    EXPECT_EQ(reset(user, "7777", "fresh1", holder), RegisterApi::kCodeRefused);
    EXPECT_EQ(lastMessage(), standin::AccountApi::tooManyTries());
    kit::Clock::advance(SmsGateway::kWrongCodeWindow);
    ASSERT_EQ(sendCode(user, "8888", holder), "100");
    EXPECT_EQ(reset(user, "8888", "fresh1", holder), 200);
}

TEST_F(AccountProofTest, TheGatewayAndTheThrottleStayBounded)
{
    // Messages from many clients to many numbers: the outbox keeps the last ones.
    int sent = 0;
    for (int client = 0; sent <= SmsGateway::kOutboxCapacity; ++client)
        for (int i = 0; i < SmsGateway::kMessagesPerClient; ++i, ++sent)
            ASSERT_EQ(sendCode(QStringLiteral("1350%1").arg(1000000 + sent), "1234",
                               QStringLiteral("127.0.1.%1").arg(client + 1)),
                      "100");
    EXPECT_EQ(server.sms().outbox().size(), SmsGateway::kOutboxCapacity);
    EXPECT_EQ(server.sms().outbox().last().mobile, QStringLiteral("1350%1").arg(1000000 + sent - 1));
    EXPECT_GE(server.sms().heldEntries(), sent);
    // What has lapsed is forgotten.
    kit::Clock::advance(std::max({SmsGateway::kOutboxLifetime, 2 * SmsGateway::kCodeLifetime,
                                  SmsGateway::kClientWindow, SmsGateway::kWrongCodeWindow}) + 61);
    ASSERT_EQ(sendCode("13800000001", "1234"), "100");
    EXPECT_EQ(server.sms().outbox().size(), 1);
    EXPECT_LE(server.sms().heldEntries(), 3); // the code, the number's send, the client's send

    using standin::LoginThrottle;
    LoginThrottle throttle;
    for (int i = 0; i < LoginThrottle::kCapacity + 100; ++i)
        throttle.noteWrong(QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250), QString::number(i));
    EXPECT_LE(throttle.size(), 2 * LoginThrottle::kCapacity);
    // A fresh run still locks in a full table.
    for (int i = 0; i < LoginThrottle::kFreeTries; ++i)
        throttle.noteWrong("10.1.0.1", "13800000001");
    EXPECT_TRUE(throttle.isLocked("10.1.0.1", "13800000001"));
    EXPECT_FALSE(throttle.isLocked("10.1.0.2", "13800000001"));
    kit::Clock::advance(LoginThrottle::kRunMemory + 1);
    throttle.noteWrong("10.1.0.1", "13800000001");
    EXPECT_EQ(throttle.size(), 2); // the new run and its client
}

TEST(ClientAddress, AClientIsItsIpv4AddressOrItsIpv6Network)
{
    using standin::clientOf;
    EXPECT_EQ(clientOf(QHostAddress("127.0.0.2")), "127.0.0.2");
    EXPECT_EQ(clientOf(QHostAddress("::ffff:127.0.0.2")), "127.0.0.2");
    EXPECT_EQ(clientOf(QHostAddress("2001:db8:1:2::1")), clientOf(QHostAddress("2001:db8:1:2:aaaa::9")));
    EXPECT_NE(clientOf(QHostAddress("2001:db8:1:2::1")), clientOf(QHostAddress("2001:db8:1:3::1")));
}

} // namespace
