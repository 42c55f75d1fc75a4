// "客服" against a real prosody of the test's own and the stand-in's
// customer-service desk ("veltoraSever"), opened as the user opens it.
#include "MenuFixture.h"

#include "account/service/KTSeverController.h"
#include "common/account/KTGuestAccount.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/services/ChatMessageCell.h"
#include "platform/services/ChatViewController.h"
#include "platform/services/Messaging.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/Touch.h"
#include "platform/net/HttpClient.h"
#include "standin/AccountApi.h"
#include "standin/ServiceDesk.h"
#include "tests/support/HttpOutcome.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/XmppServer.h"
#include "platform/core/time/Date.h"

#include <QDir>

using kit::ChatViewController;
using kit::MessagingClient;

namespace {

bool settle(const std::function<bool()>& pred, double seconds = 20)
{
    return testing_support::waitUntil([&] {
        kit::Clock::advance(0.01);
        return pred();
    }, seconds);
}

// The chat screen's input field and a message cell's status line, by name.
kit::TextField* input(ChatViewController* chat)
{
    return testing_support::viewNamed<kit::TextField>(chat->view(), QStringLiteral("input"));
}
kit::Label* status(kit::ChatMessageCell* cell)
{
    return testing_support::viewNamed<kit::Label>(cell, QStringLiteral("status"));
}

class ServiceChatTest : public MenuFixture {
protected:
    void SetUp() override
    {
        kit::Messaging::reset();
        MenuFixture::SetUp();
        ASSERT_TRUE(xmpp_.start());
        qputenv("VELTORA_MESSAGING_HOST", xmpp_.host().toUtf8());
        qputenv("VELTORA_MESSAGING_PORT", QByteArray::number(xmpp_.port()));
        qputenv("VELTORA_MESSAGING_DOMAIN", xmpp_.domain().toUtf8());
        qputenv("VELTORA_MESSAGING_CAFILE", xmpp_.caFile().toUtf8());
        AppConfig::reload();
        desk_ = std::make_unique<standin::ServiceDesk>(
            standin_.data(), standin::MessagingServer{xmpp_.host(), xmpp_.port(), xmpp_.domain(), xmpp_.config(), xmpp_.caFile()});
        ASSERT_TRUE(desk_->start());
        ASSERT_TRUE(settle([&] { return desk_->client()->isLoggedIn(); }));
    }
    void TearDown() override
    {
        MenuFixture::TearDown();
        kit::Messaging::reset();
        desk_.reset();
        for (const char* name : {"VELTORA_MESSAGING_HOST", "VELTORA_MESSAGING_PORT", "VELTORA_MESSAGING_DOMAIN",
                                 "VELTORA_MESSAGING_CAFILE"})
            qunsetenv(name);
        AppConfig::reload();
    }

    // Opens "客服" from the side menu; answers the screen.
    KTSeverController* openFromMenu()
    {
        openMenu();
        kit::Touch::tap(menu_->severButton());
        kit::Clock::advance(1.0);
        auto* nav = qobject_cast<kit::NavigationController*>(menu_->presentedViewController());
        EXPECT_NE(nav, nullptr);
        return nav ? qobject_cast<KTSeverController*>(nav->topViewController()) : nullptr;
    }

    // Presents the screen as the help page does (no account check).
    KTSeverController* openAsHelpDoes()
    {
        auto* nav = new XHNavigationController(new KTSeverController);
        menu_->presentViewController(nav, false);
        kit::Clock::advance(1.0);
        return qobject_cast<KTSeverController*>(nav->topViewController());
    }

    static void type(ChatViewController* chat, const QString& text)
    {
        input(chat)->becomeFirstResponder();
        input(chat)->setText(text);
        kit::Touch::tap(chat->sendButton());
    }

    // The texts of the list's cells on screen, by side: "<" the desk, ">" the user.
    static QStringList shown(ChatViewController* chat)
    {
        QStringList out;
        chat->tableView()->layoutIfNeeded();
        const int rows = chat->tableView()->numberOfRows(0);
        for (int i = 0; i < rows; ++i) {
            auto* cell = qobject_cast<kit::ChatMessageCell*>(chat->tableView()->cellForRow(kit::IndexPath::forRow(i, 0)));
            if (cell)
                out << (cell->isOutgoing() ? ">" : "<") + cell->textLabel()->text();
        }
        return out;
    }

    QString messagingPassword(const QString& emcid)
    {
        for (const auto& [id, pwd] : standin_.data().messagingAccounts())
            if (id == emcid)
                return pwd;
        return {};
    }

    void screenshot(const QString& name)
    {
        QDir().mkpath(VELTORA_SCREENSHOT_DIR);
        EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/" + name, "PNG"));
    }

    testing_support::XmppServer xmpp_;
    std::unique_ptr<standin::ServiceDesk> desk_;
};

TEST_F(ServiceChatTest, TheMenuOpensAChatThatTheServiceAnswers)
{
    launch(loggedIn("13800000001"));
    KTSeverController* screen = openFromMenu();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("客服"));
    ChatViewController* chat = screen->chatViewController();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->peer(), QStringLiteral("veltoraSever"));
    ASSERT_TRUE(settle([] { return kit::Messaging::isLoggedIn(); }));
    EXPECT_EQ(kit::Messaging::loggedInUser(), QStringLiteral("veltora10001"));
    EXPECT_EQ(chat->stripText(), QString());
    EXPECT_TRUE(kit::Analytics::pages(kit::Analytics::Event::PageBegin).contains("KTSeverController"));

    type(chat, QStringLiteral("你好，充值没有到账😊"));
    EXPECT_TRUE(input(chat)->text().isEmpty());
    ASSERT_TRUE(settle([&] { return shown(chat).size() == 3; }));
    EXPECT_EQ(desk_->received("veltora10001"), QStringList{QStringLiteral("你好，充值没有到账😊")});
    EXPECT_EQ(shown(chat), QStringList({QStringLiteral(">你好，充值没有到账😊"), "<" + standin::ServiceDesk::greeting(),
                                        "<" + standin::ServiceDesk::acknowledgement()}));
    // The first row starts the conversation with its time: today's, from the
    // calendar (the virtual clock's monotonic seconds would read as 1970).
    const QDateTime written = chat->messages().first().time.toDateTime();
    EXPECT_EQ(written.date(), kit::Date::now().toDateTime().date());
    EXPECT_EQ(written.date().year(), 2030);
    EXPECT_EQ(chat->timeText(0), written.toString(QStringLiteral("HH:mm")));
    EXPECT_TRUE(chat->timeText(1).isEmpty());
    // The input bar lies above the simulated keyboard, inside the window,
    // once the keyboard's animation is over.
    kit::Clock::advance(1.0);
    const QRectF bar = chat->inputBar()->convertRectToView(chat->inputBar()->bounds(), delegate_->window());
    EXPECT_LE(bar.bottom(), kit::Keyboard::shared()->frame().top() + 0.5);
    // A text longer than one message the server takes is refused before it
    // is sent, and stays in the input. (The input holds at most 32767
    // characters, under the server's bound: the bound is lowered here.)
    const int serverBound = kit::Messaging::client()->maxStanzaBytes();
    kit::Messaging::client()->setMaxStanzaBytes(4 * 1024);
    const QString tooLong(8 * 1024, QLatin1Char('x'));
    type(chat, tooLong);
    EXPECT_NE(testing_support::waitForAlert([](kit::AlertController* a) {
        return a->message() == QString::fromUtf8(ChatViewController::kTooLongText);
    }), nullptr);
    EXPECT_EQ(input(chat)->text(), tooLong);
    EXPECT_EQ(chat->messages().size(), 3);
    EXPECT_TRUE(testing_support::answerAlert(QStringLiteral("确定")));
    input(chat)->setText(QString());
    kit::Messaging::client()->setMaxStanzaBytes(serverBound);
    // A tap on the messages puts the keyboard away.
    input(chat)->becomeFirstResponder();
    kit::Clock::advance(1.0);
    kit::Touch::tap(chat->tableView(), QPointF(180, 40));
    EXPECT_FALSE(input(chat)->isFirstResponder());
    EXPECT_FALSE(kit::Keyboard::shared()->isShown());
    kit::Clock::advance(1.0);
    screenshot("service-chat.png");

    // "navigative_back" closes the screen and its navigation controller.
    QPointer<KTSeverController> gone(screen);
    screen->back();
    kit::Clock::advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu_->presentedViewController(), nullptr);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(kit::Analytics::pages(kit::Analytics::Event::PageEnd).contains("KTSeverController"));
}

// The wallet pushes the screen onto its own stack: "navigative_back" then
// closes the wallet's whole presentation with it.
TEST_F(ServiceChatTest, PushedOntoAPresentedStackBackClosesTheWholeStack)
{
    launch(loggedIn("13800000001"));
    auto* wallet = new kit::ViewController;
    auto* nav = new XHNavigationController(wallet);
    menu_->presentViewController(nav, false);
    kit::Clock::advance(1.0);
    auto* screen = new KTSeverController;
    nav->pushViewController(screen, true);
    kit::Clock::advance(1.0);
    ASSERT_EQ(nav->topViewController(), screen);
    // The chat lies within the screen, its input bar inside the window.
    const QRectF bar = screen->chatViewController()->inputBar()->convertRectToView(
        screen->chatViewController()->inputBar()->bounds(), delegate_->window());
    EXPECT_LE(bar.bottom(), kit::Screen::mainSize().height() + 0.5);
    EXPECT_GE(bar.top(), kit::NavigationBar::kHeight);
    screen->back();
    kit::Clock::advance(1.0);
    EXPECT_EQ(menu_->presentedViewController(), nullptr);
}

TEST_F(ServiceChatTest, WhatTheServiceWroteWhileTheUserWasAwayShowsAsPlainText)
{
    const QString markup = QStringLiteral("<b>到账</b> <a href=\"javascript:alert(1)\">查看</a>");
    desk_->sendTo("veltora10001", markup);
    desk_->sendTo("veltora10001", QString(20000, QLatin1Char('x')));
    ASSERT_TRUE(settle([&] {
        const auto sent = desk_->client()->conversation("veltora10001");
        return sent.size() == 2 && sent.last().status == kit::MessagingMessage::Status::Sent;
    }));
    launch(loggedIn("13800000001"));
    KTSeverController* screen = openFromMenu();
    ASSERT_NE(screen, nullptr);
    ChatViewController* chat = screen->chatViewController();
    ASSERT_TRUE(settle([&] { return shown(chat).size() == 2; }));
    EXPECT_EQ(shown(chat).at(0), "<" + markup);
    // A very long message is cut for showing; its row stays within reason.
    auto* longCell = qobject_cast<kit::ChatMessageCell*>(chat->tableView()->cellForRow(kit::IndexPath::forRow(1, 0)));
    ASSERT_NE(longCell, nullptr);
    EXPECT_EQ(longCell->textLabel()->text().size(), ChatViewController::kMaxShownLength + 1);
    EXPECT_LE(longCell->bubble()->frame().right(), chat->tableView()->bounds().width());
}

// 2,000 messages the service wrote while the user was away arrive at login:
// they join the list in batches, each row measured once, and the list is
// never reloaded whole for them (every message reloading and measuring the
// whole list held the main thread for many seconds).
TEST_F(ServiceChatTest, ThousandsOfStoredMessagesJoinTheListMeasuredOnce)
{
    const int count = 2000;
    for (int i = 0; i < count; ++i)
        desk_->sendTo("veltora10001", QStringLiteral("第%1条通知").arg(i));
    // However long the machine takes, for as long as messages keep going out.
    const auto sentCount = [&] {
        const auto sent = desk_->client()->conversation("veltora10001");
        return std::count_if(sent.begin(), sent.end(), [](const kit::MessagingMessage& m) {
            return m.status == kit::MessagingMessage::Status::Sent;
        });
    };
    ASSERT_TRUE(testing_support::waitWhileProgressing([&] {
        kit::Clock::advance(0.01);
        const auto sent = desk_->client()->conversation("veltora10001");
        return sent.size() == count && sent.last().status == kit::MessagingMessage::Status::Sent;
    }, sentCount));
    launch(loggedIn("13800000001"));
    KTSeverController* screen = openFromMenu();
    ASSERT_NE(screen, nullptr);
    ChatViewController* chat = screen->chatViewController();
    const int reloads = chat->reloadCount();
    const int measured = chat->measurementCount();
    const int batches = chat->batchCount();
    const auto rows = [&] { return chat->tableView()->numberOfRows(0); };
    ASSERT_TRUE(testing_support::waitWhileProgressing([&] {
        kit::Clock::advance(0.01);
        return rows() == count;
    }, rows));
    EXPECT_EQ(chat->measurementCount() - measured, count);
    EXPECT_EQ(chat->reloadCount(), reloads);
    EXPECT_GT(chat->batchCount(), batches);
    EXPECT_LT(chat->batchCount() - batches, count);
    EXPECT_EQ(chat->messages().last().text, QStringLiteral("第%1条通知").arg(count - 1));
}

TEST_F(ServiceChatTest, WithoutUsableMessagingLoginTheScreenOpensAndSaysItCannotConnect)
{
    const struct {
        const char* name;
        bool guest;
    } cases[] = {{"guest without a messaging login", true}, {"wrong password", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KTAccount account = loggedIn("13800000001");
        if (c.guest)
            account = ofType("1", {{"emcid", QJsonValue::Null}, {"emcpwd", QJsonValue::Null}});
        else
            account.emcpwd = "wrong-password";
        launch(account);
        KTSeverController* screen = openAsHelpDoes();
        ASSERT_NE(screen, nullptr);
        ChatViewController* chat = screen->chatViewController();
        ASSERT_NE(chat, nullptr);
        ASSERT_TRUE(settle([&] { return chat->stripText() == QStringLiteral("无法连接，请稍后再试"); }));
        EXPECT_FALSE(kit::Messaging::isLoggedIn());
        // What is written shows as not sent, and the screen can still be left.
        type(chat, QStringLiteral("有人吗"));
        auto* cell = qobject_cast<kit::ChatMessageCell*>(chat->tableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(status(cell)->text(), QStringLiteral("未发送"));
        if (c.guest)
            screenshot("service-chat-guest.png");
        screen->back();
        kit::Clock::advance(1.0);
        EXPECT_EQ(menu_->presentedViewController(), nullptr);
        delegate_.reset();
        kit::Messaging::reset();
        KTAccountTool::removeAccount();
    }
}

// Every account the service makes has a messaging login of its own that the
// messaging server takes: a user who has just registered (as the login
// reply gives it), a guest, a social login.
TEST_F(ServiceChatTest, NewAccountsChatWithTheService)
{
    ASSERT_EQ(standin_.data().registerUser("13712345678", QStringLiteral("新来的"), StringHash::md5String("abc123")),
              standin::SampleData::RegisterResult::Registered);
    testing_support::HttpOutcome login;
    kit::HttpClient().POST(standin_.api().url(standin::AccountApi::kLoginPath),
                           {{"username", "13712345678"}, {"userpwd", StringHash::md5String("abc123")}}, nullptr,
                           login.success(), login.failure());
    ASSERT_TRUE(login.wait());
    ASSERT_TRUE(login.value.has_value());
    const QJsonObject reply = login.value->toObject();
    ASSERT_EQ(reply.value("code").toInt(), 200);
    const KTAccount registered = KTAccount::accountWithDict(reply.value("result").toObject());
    const KTAccount guest = KTAccount::accountWithDict(standin_.data().newGuestAccount());
    const KTAccount social =
        KTAccount::accountWithDict(standin_.data().socialLogin("openid-1", QStringLiteral("微信新人"), QString()));
    ASSERT_TRUE(settle([&] { return desk_->accountsToMake() == 0; }));

    const struct {
        const char* name;
        KTAccount account;
    } cases[] = {{"registered", registered}, {"guest", guest}, {"social", social}};
    QSet<QString> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.account.emcid.isEmpty());
        ASSERT_FALSE(c.account.emcpwd.isEmpty());
        ids.insert(c.account.emcid);
        launch(c.account);
        KTSeverController* screen = openAsHelpDoes();
        ASSERT_NE(screen, nullptr);
        ChatViewController* chat = screen->chatViewController();
        ASSERT_NE(chat, nullptr);
        ASSERT_TRUE(settle([] { return kit::Messaging::isLoggedIn(); }));
        EXPECT_EQ(kit::Messaging::loggedInUser(), c.account.emcid);
        type(chat, QStringLiteral("新用户你好"));
        ASSERT_TRUE(settle([&] { return shown(chat).size() == 3; }));
        EXPECT_EQ(desk_->received(c.account.emcid), QStringList{QStringLiteral("新用户你好")});
        EXPECT_EQ(shown(chat).last(), "<" + standin::ServiceDesk::acknowledgement());
        screen->back();
        kit::Clock::advance(1.0);
        delegate_.reset();
        kit::Messaging::reset();
        KTAccountTool::removeAccount();
    }
    EXPECT_EQ(ids.size(), 3);
}

// A message that could not be sent stays with the account that wrote it:
// the screen opened again shows it with its mark, another account's screen
// does not, and it is back when the first account opens the screen again.
TEST_F(ServiceChatTest, ReopenedTheScreenShowsWhatWasNotSentWithItsMark)
{
    KTAccount writer = loggedIn("13800000001");
    writer.emcpwd = "wrong-password";
    launch(writer);
    KTSeverController* screen = openAsHelpDoes();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(settle([&] { return screen->chatViewController()->stripText() == QStringLiteral("无法连接，请稍后再试"); }));
    type(screen->chatViewController(), QStringLiteral("有人吗"));
    screen->back();
    kit::Clock::advance(1.0);
    ASSERT_EQ(menu_->presentedViewController(), nullptr);

    const struct {
        const char* name;
        KTAccount account;
        QStringList shown;
    } opened[] = {
        {"the same account again", writer, {QStringLiteral(">有人吗")}},
        {"another account", loggedIn("13800000002"), {}},
        {"the first account once more", writer, {QStringLiteral(">有人吗")}},
    };
    for (const auto& o : opened) {
        SCOPED_TRACE(o.name);
        KTAccountTool::saveAccount(o.account);
        screen = openAsHelpDoes();
        ASSERT_NE(screen, nullptr);
        ChatViewController* chat = screen->chatViewController();
        kit::Clock::advance(1.0);
        EXPECT_EQ(shown(chat), o.shown);
        if (!o.shown.isEmpty()) {
            auto* cell = qobject_cast<kit::ChatMessageCell*>(chat->tableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(status(cell)->text(), QStringLiteral("未发送"));
        }
        screen->back();
        kit::Clock::advance(1.0);
        ASSERT_EQ(menu_->presentedViewController(), nullptr);
    }
}

TEST_F(ServiceChatTest, TheServerRestartingMidChatLosesNothing)
{
    launch(loggedIn("13800000001"));
    ChatViewController* chat = openFromMenu()->chatViewController();
    ASSERT_TRUE(settle([] { return kit::Messaging::isLoggedIn(); }));
    type(chat, QStringLiteral("第一条"));
    ASSERT_TRUE(settle([&] { return shown(chat).size() == 3; }));

    ASSERT_TRUE(xmpp_.stop());
    ASSERT_TRUE(settle([&] { return !chat->stripText().isEmpty(); }));
    type(chat, QStringLiteral("断线时写的"));
    auto* cell = qobject_cast<kit::ChatMessageCell*>(chat->tableView()->cellForRow(kit::IndexPath::forRow(3, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(status(cell)->text(), QStringLiteral("发送中"));

    ASSERT_TRUE(xmpp_.start());
    ASSERT_TRUE(settle([&] { return desk_->received("veltora10001").size() == 2; }, 40));
    EXPECT_EQ(desk_->received("veltora10001").last(), QStringLiteral("断线时写的"));
    ASSERT_TRUE(settle([&] { return shown(chat).size() == 5 && chat->stripText().isEmpty(); }));
    EXPECT_TRUE(settle([&] {
        auto* c = qobject_cast<kit::ChatMessageCell*>(chat->tableView()->cellForRow(kit::IndexPath::forRow(3, 0)));
        return c && status(c)->text().isEmpty();
    }));
}

// "退出登录" ends the account's customer-service session on this device,
// whatever the service answers the guest request that follows it: a
// refusal, or a connection that drops (the service restarting). Nothing
// brings the session back: neither the client's back-off nor the messaging
// server coming back.
TEST_F(ServiceChatTest, SigningOutEndsTheSessionWhateverTheServiceAnswers)
{
    const struct {
        const char* name;
        standin::ScriptedReply reply;
    } cases[] = {
        {"the service refuses", standin::ScriptedReply::raw(200, "application/json", R"({"code":500})")},
        {"the connection drops", standin::ScriptedReply::dropped()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch(loggedIn("13800000001"));
        KTSeverController* screen = openFromMenu();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settle([] { return kit::Messaging::isLoggedIn(); }));
        screen->back();
        kit::Clock::advance(1.0);
        // Off: logged out, with no socket and no timer that could bring a
        // connection back; checked again past every back-off delay.
        MessagingClient* client = kit::Messaging::client();
        const auto off = [client] {
            return client->state() == MessagingClient::State::LoggedOut && !client->hasSocket() && !client->hasTimers();
        };
        const auto staysOff = [&] {
            for (int i = 0; i < 8 && off(); ++i) {
                kit::Clock::advance(MessagingClient::kMaxRetryDelay);
                QCoreApplication::processEvents();
            }
            return off();
        };

        // Twice: the network layer may send once more after a dropped connection.
        standin_.api().script(KTGuestAccount::kGuestPath, c.reply, 2);
        KTShezhiViewController* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        kit::Touch::tap(settings->tableView()->cellForRow(kit::IndexPath::forRow(0, 3)));
        // A bound for a failure only (the first request may load the network engine).
        ASSERT_TRUE(testing_support::waitUntil([&] { return hudTexts().contains("请求数据失败"); }, 60));
        EXPECT_TRUE(off()) << "signed out";
        EXPECT_TRUE(staysOff()) << "past the client's back-off";
        // The messaging server restarts: the desk logs in again, the signed-out account does not.
        ASSERT_TRUE(xmpp_.stop());
        ASSERT_TRUE(settle([&] { return !desk_->client()->isLoggedIn(); }));
        ASSERT_TRUE(xmpp_.start());
        ASSERT_TRUE(settle([&] { return desk_->client()->isLoggedIn(); }, 40));
        EXPECT_TRUE(staysOff()) << "after the messaging server's restart";

        delegate_.reset();
        kit::Messaging::reset();
        KTAccountTool::removeAccount();
        standin_.api().clearScripts();
    }
}

TEST_F(ServiceChatTest, LeavingTheScreenAndTheBackgroundLeaveNoTimerOrSocket)
{
    launch(loggedIn("13800000001"));
    KTSeverController* screen = openFromMenu();
    ASSERT_TRUE(settle([] { return kit::Messaging::isLoggedIn(); }));
    QPointer<ChatViewController> chat(screen->chatViewController());
    screen->back();
    kit::Clock::advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chat.isNull());

    // The messaging login outlives the screen; the background ends its connection.
    MessagingClient* client = kit::Messaging::client();
    EXPECT_TRUE(client->isLoggedIn());
    delegate_->applicationDidEnterBackground();
    EXPECT_TRUE(settle([&] { return !client->hasSocket() && !client->hasTimers(); }));
    EXPECT_FALSE(client->hasSocket());
    EXPECT_FALSE(client->hasTimers());
    delegate_->applicationWillEnterForeground();
    EXPECT_TRUE(settle([&] { return client->isLoggedIn(); }));
}

} // namespace
