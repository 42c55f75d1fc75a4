/*
 * Exercises the red-packet flow of a live room from the viewer's side: the sheet that composes a
 * packet, the order of its input checks, the frames sent to the room server, the announcement
 * overlay, and the grab, result card and receivers list, plus the failure paths. Each test first
 * opens an admitted room through the fixture, then drives the screen with simulated taps and
 * typing. It waits on the scripted server's recorded frames and balances, and moves a fake clock
 * to expire timers and HUD messages. The fixture's screen, server and clock are shared by every
 * step of a test, so loops reset HUDs, frames and server scripts before each case.
 */
#include "tests/live/PlayFixture.h"

#include "live/room/KTDetailTableViewCell.h"
#include "live/room/KTRoomRedPackets.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/KeyboardPanel.h"
#include "platform/ui/view/Touch.h"

namespace {

// Fixture helpers that find the sheet's controls, send a packet through its UI, and script room
// announcements on top of the play fixture.
class KTRedPacketTest : public PlayFixture {
protected:
    // The last HUD message on the window, after letting earlier ones go.
    QString lastHud() const
    {
        // Empty when no message is up, so a comparison against an expected refusal fails rather
        // than crashing.
        const QStringList texts = hudTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }
    void clearHuds()
    {
        // Moving the clock 2 s lets showing messages time out; flushing deferred deletes then
        // removes them, so hudTexts no longer lists earlier messages.
        kit::Clock::advance(2.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    kit::Button* confirmButton() const
    {
        // Only the sheet's direct subviews are searched, and the button is matched by its title;
        // nullptr when the sheet has no such button.
        for (kit::View* v : screen->redView()->subviews())
            if (auto* b = qobject_cast<kit::Button*>(v); b && b->title() == "确认发红包")
                return b;
        return nullptr;
    }

    // Opens the sheet and sends a packet through it.
    void sendPacket(const QString& amount, const QString& num)
    {
        // Each call taps the red-packet button first, so it opens a new sheet and fills both
        // fields before confirming.
        kit::Touch::tap(screen->hongbaoButton());
        ASSERT_NE(screen->redView(), nullptr);
        screen->redMoneyTextField()->setText(amount);
        screen->redCountTextField()->setText(num);
        kit::Touch::tap(confirmButton());
    }

    // Lets the room announce a packet to the viewer.
    void announce(const QJsonValue& id)
    {
        // Uses the same shape as the room's own announcement, code 11 with the packet id in
        // result, so the viewer treats it as a real packet.
        server.sendJson(viewerConnection(), {{"type", "sendredpacket"}, {"code", "11"}, {"result", id}});
    }

    // Returns the first direct child of the given type that satisfies the predicate, or nullptr;
    // deeper descendants are not searched.
    template <class T>
    static T* find(kit::View* in, const std::function<bool(T*)>& pred)
    {
        for (kit::View* v : in->subviews())
            if (auto* t = qobject_cast<T*>(v); t && pred(t))
                return t;
        return nullptr;
    }
};

TEST_F(KTRedPacketTest, SheetLaysOutItsInputsAndEchoesTheAmount)
{
    openAdmitted();
    kit::Touch::tap(screen->hongbaoButton());
    kit::View* sheet = screen->redView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->superview(), screen->view());
    // The sheet fills the lower half of a 375 by 667 screen: y and height are both 667 / 2 =
    // 333.5.
    EXPECT_EQ(sheet->frame(), QRectF(0, 333.5, 375, 333.5));
    // Four rows of equal height share the sheet below a 60-point top margin with 10-point gaps: r
    // = (333.5 - 60) / 5 = 54.7, so money sits at y 60, count at 124.7, the label at 189.4 and the
    // button at 254.1.
    const double r = (333.5 - 60) / 5;
    kit::TextField* money = screen->redMoneyTextField();
    kit::TextField* count = screen->redCountTextField();
    EXPECT_EQ(money->frame(), QRectF(60, 60, 255, r));
    EXPECT_EQ(count->frame(), QRectF(60, 70 + r, 255, r));
    EXPECT_EQ(money->placeholder(), "填写钻石个数");
    EXPECT_EQ(count->placeholder(), "最多15人");
    EXPECT_EQ(money->keyboardType(), kit::TextField::KeyboardType::NumberPad);
    EXPECT_EQ(count->textAlignment(), Qt::AlignRight);
    EXPECT_EQ(screen->moneyLabel()->frame(), QRectF(10, 80 + 2 * r, 355, r));
    ASSERT_NE(confirmButton(), nullptr);
    EXPECT_EQ(confirmButton()->frame(), QRectF(10, 90 + 3 * r, 355, r));

    // Every edit of the amount is echoed.
    money->becomeFirstResponder();
    type(money, "12");
    // The label follows every edit, including deletions, which shows the echo tracks the text
    // rather than only the final confirm.
    EXPECT_EQ(screen->moneyLabel()->text(), "¥ 12");
    backspace(money);
    EXPECT_EQ(screen->moneyLabel()->text(), "¥ 1");

    // The sheet rests on the keyboard while it is up.
    kit::Clock::advance(0.5);
    // Once the keyboard animation has run, the sheet's bottom edge meets the keyboard's top edge.
    EXPECT_EQ(sheet->frame().y(), 667 - kit::Keyboard::kHeight - 333.5);

    // Its close button takes it away.
    kit::Button* cancel = find<kit::Button>(sheet, [](kit::Button* b) { return b->frame() == QRectF(325, 0, 50, 50); });
    ASSERT_NE(cancel, nullptr);
    // A guarded pointer becomes null once the sheet is actually deleted, which happens only after
    // deferred deletions are flushed.
    QPointer<kit::View> gone(sheet);
    kit::Touch::tap(cancel);
    EXPECT_EQ(screen->redView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    // The keyboard went with the sheet.
    kit::Clock::advance(0.5);
    EXPECT_FALSE(kit::Keyboard::shared()->isShown());

    // A tap on the sheet's own background counts as a tap on the room: it
    // closes the sheet and floats a heart.
    kit::Touch::tap(screen->hongbaoButton());
    ASSERT_NE(screen->redView(), nullptr);
    // Counted before the tap because heart frames from earlier steps stay recorded on the server.
    const int hearts = server.framesOfType("heart").size();
    kit::Touch::tap(screen->redView(), QPointF(20, 20));
    EXPECT_EQ(screen->redView(), nullptr);
    EXPECT_TRUE(waitFor([&] { return server.framesOfType("heart").size() == hearts + 1; }));
}

// The amount and the number of people take digits only, typed or pasted,
// on the pad of digits.
TEST_F(KTRedPacketTest, AmountAndCountTakeDigitsOnTheDigitPad)
{
    openAdmitted();
    kit::Touch::tap(screen->hongbaoButton());
    ASSERT_NE(screen->redView(), nullptr);
    for (kit::TextField* field : {screen->redMoneyTextField(), screen->redCountTextField()}) {
        SCOPED_TRACE(field->placeholder().toStdString());
        EXPECT_EQ(field->keyboardType(), kit::TextField::KeyboardType::NumberPad);
        ASSERT_TRUE(field->becomeFirstResponder());
        kit::Clock::advance(0.5);
        // Typed characters other than digits are dropped one by one, so "1e0 x" keeps only the
        // digits 1 and 0.
        type(field, "1e0 x");
        EXPECT_EQ(field->text(), "10");
        // A paste holding anything but digits is refused whole, so not even its 5 gets in.
        testing_support::paste(field, "5个");
        EXPECT_EQ(field->text(), "10");
        kit::KeyboardPanel* keys = kit::Keyboard::shared()->keys();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->pad(), kit::KeyboardPanel::Pad::Number);
        // Tapping the pad's own key appends to the existing text, giving 105.
        kit::Touch::tap(keys, keys->keyFrame("5").center());
        EXPECT_EQ(field->text(), "105");
    }
    // Only the amount field feeds the label; the count field, edited second, leaves it at the
    // amount's value.
    EXPECT_EQ(screen->moneyLabel()->text(), "¥ 105");
}

TEST_F(KTRedPacketTest, ChecksRefuseInOrderAndOnlyAValidPacketGoesOut)
{
    openAdmitted();
    struct Case {
        QString amount, num, refusal;
    };
    // The amount is checked first, then the number of people, then whether the amount is large
    // enough for that number. For example, 10 for 15 people draws the third refusal while 15 for
    // 15 passes, and 500.5 fails on the amount even with a valid count.
    const QList<Case> cases = {
        {"500.5", "15", "土豪请确认红包钻石数哦"},
        {"0.5", "1", "土豪请确认红包钻石数哦"},
        {"", "1", "土豪请确认红包钻石数哦"},
        {"100", "", "土豪请确认收红包人数哦"},
        {"100", "16", "土豪请确认收红包人数哦"},
        {"10", "15", "土豪您的红包太小啦，都要被风吹走啦"},
        {"500", "15", ""},
        {"15", "15", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.amount + " / " + c.num).toStdString());
        // Each case starts with no HUDs and no recorded frames, so lastHud and the frame counts
        // see only this case.
        clearHuds();
        server.clearFrames();
        server.ignore("sendredpacket"); // the room server does not act on it
        sendPacket(c.amount, c.num);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(screen->redView(), nullptr);
            ASSERT_TRUE(waitFor([&] { return server.framesOfType("sendredpacket").size() == 1; }));
        } else {
            EXPECT_EQ(lastHud(), c.refusal);
            EXPECT_NE(screen->redView(), nullptr); // the sheet stays for a correction
            // Settling gives any send that was wrongly queued a chance to reach the server before
            // the empty check.
            settle();
            EXPECT_TRUE(server.framesOfType("sendredpacket").isEmpty());
        }
        server.clearScripts();
        // Closes whatever sheet the case left, so the next sendPacket opens a fresh one.
        screen->cancelRed();
    }
}

TEST_F(KTRedPacketTest, GuestIsAskedToLogIn)
{
    openAdmitted("2");
    kit::Touch::tap(screen->hongbaoButton());
    EXPECT_EQ(lastHud(), "请先登录！");
    EXPECT_EQ(screen->redView(), nullptr);
}

TEST_F(KTRedPacketTest, PacketSentReachesTheRoomAndIsShownOnItsAnnouncement)
{
    openAdmitted();
    sendPacket("12.5", "10");
    EXPECT_EQ(screen->redView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("sendredpacket").size() == 1; }));
    const auto frame = server.framesOfType("sendredpacket")[0];
    EXPECT_TRUE(frame.binary);
    EXPECT_EQ(frame.object, (QJsonObject{{"type", "sendredpacket"}, {"amount", "12.5"}, {"webcastid", "w-77"}, {"num", "10"}}));
    // The viewer starts with 100 diamonds, so sending 12.5 leaves 100 - 12.5 = 87.5.
    EXPECT_EQ(server.balanceOf("tok-viewer"), 87.5);

    // The room announces it (code 11) to everyone, the sender included.
    ASSERT_TRUE(waitFor([&] { return screen->showRedBg() != nullptr; }));
    EXPECT_EQ(screen->IsXianshi(), 1);
    EXPECT_EQ(kit::Json::text(screen->dict1().value("result")), "1001");
    kit::View* packet = screen->showRedBg();
    // The packet is centred on the 375 by 667 screen: (375 - 288) / 2 = 43.5 and (667 - 288) / 2 =
    // 189.5.
    EXPECT_EQ(packet->frame(), QRectF(43.5, 189.5, 288, 288));
    ASSERT_NE(screen->robButton(), nullptr);
    EXPECT_EQ(screen->robButton()->frame(), QRectF(0, 0, 288, 288));
    EXPECT_FALSE(screen->robButton()->currentBackgroundImage().isNull());
    ASSERT_NE(screen->Guanbi(), nullptr);
    EXPECT_EQ(screen->Guanbi()->frame(), QRectF(208, 20, 30, 30));
    EXPECT_EQ(screen->Guanbi()->title(), "关闭");

    // A second packet while one is shown is dropped, not queued.
    announce(2002);
    settle();
    // The shown packet and its stored announcement stay those of 1001 after another id is
    // announced.
    EXPECT_EQ(screen->showRedBg(), packet);
    EXPECT_EQ(kit::Json::text(screen->dict1().value("result")), "1001");

    // Closed without grabbing; the next announcement shows.
    kit::Touch::tap(screen->Guanbi());
    EXPECT_EQ(screen->IsXianshi(), 0);
    EXPECT_EQ(screen->showRedBg(), nullptr);
    announce(2002);
    ASSERT_TRUE(waitFor([&] { return screen->showRedBg() != nullptr; }));
    EXPECT_EQ(kit::Json::text(screen->dict1().value("result")), "2002");
}

TEST_F(KTRedPacketTest, GrabOnceShowsTheAmountAndTheReceiversSecondGrabIsRefused)
{
    openAdmitted();
    // A fixed seed makes the server's split of the packet repeatable between runs.
    server.setRandomSeed(7);
    sendPacket("9", "3"); // whole diamonds: every share is a whole number
    ASSERT_TRUE(waitFor([&] { return screen->robButton() != nullptr; }));
    const double before = server.balanceOf("tok-viewer");
    // 100 minus the 9 diamonds just sent.
    EXPECT_EQ(before, 91);

    kit::Touch::tap(screen->robButton());
    // The close button is removed as soon as a grab is under way.
    EXPECT_EQ(screen->Guanbi(), nullptr);
    // Turned half a turn about the vertical axis.
    EXPECT_NEAR(screen->robButton()->transform().m11(), -1, 1e-6);
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("getredpacket").size() == 1; }));
    EXPECT_EQ(server.framesOfType("getredpacket")[0].object,
              (QJsonObject{{"type", "getredpacket"}, {"redpacketid", "1001"}}));
    // The grab button turns while the answer comes; the card follows 1 s later.
    ASSERT_TRUE(waitFor([&] { return server.balanceOf("tok-viewer") != before; }));
    // Whole-diamond shares make this cast exact.
    const int won = int(server.balanceOf("tok-viewer") - before);
    ASSERT_GE(won, 1);
    settle();
    // The result card is not shown yet, even after settling, until the 1 s delay has passed.
    EXPECT_EQ(screen->imageView(), nullptr);
    kit::Clock::advance(1.05);
    // Steps the clock while waiting, since the card depends on timers and not only on network
    // events.
    ASSERT_TRUE(waitStepping([&] { return screen->imageView() != nullptr; }));
    EXPECT_EQ(screen->robButton(), nullptr);
    kit::ImageView* card = screen->imageView();
    EXPECT_EQ(card->frame(), QRectF(43.5, 189.5, 288, 288));
    // The amount label is found by its size-40 font, checked in both points and pixels, whichever
    // the label sets.
    auto* amount = find<kit::Label>(card, [](kit::Label* l) { return l->font().pointSizeF() == 40 || l->font().pixelSize() == 40; });
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), QString::number(won));
    EXPECT_EQ(amount->frame().y(), 188);
    // The amount is centred on the 288-wide card, so its centre is at 288 / 2 = 144.
    EXPECT_NEAR(amount->frame().center().x(), 144, 0.5);
    auto* unit = find<kit::Label>(card, [](kit::Label* l) { return l->text() == "    钻"; });
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->frame().x(), amount->frame().right());
    // The unit label starts where the amount ends and takes the rest of the card's width.
    EXPECT_EQ(unit->frame().width(), 288 - amount->frame().width());

    // The receivers are asked once per card.
    auto* others = find<kit::Button>(card, [](kit::Button* b) { return b->title() == "查看大家的手气"; });
    ASSERT_NE(others, nullptr);
    kit::Touch::tap(others);
    // The button is disabled on the first tap, so the second tap sends no further request and
    // exactly one detail frame is recorded.
    EXPECT_FALSE(others->isEnabled());
    kit::Touch::tap(others);
    ASSERT_TRUE(waitFor([&] { return screen->tableview2() != nullptr; }));
    settle();
    EXPECT_EQ(server.framesOfType("redpacketdetail").size(), 1);
    EXPECT_EQ(server.framesOfType("redpacketdetail")[0].object,
              (QJsonObject{{"type", "redpacketdetail"}, {"redpacketid", "1001"}}));
    EXPECT_EQ(screen->imageView(), nullptr); // the result card gave way
    ASSERT_NE(screen->imageView2(), nullptr);
    EXPECT_EQ(screen->IsXianshi(), 1);
    ASSERT_EQ(screen->array2().size(), 1);
    EXPECT_EQ(screen->array2()[0].nickname, "小明");
    EXPECT_EQ(screen->tableview2()->frame(), QRectF(30, 100, 228, 168));
    screen->tableview2()->layoutIfNeeded();
    settle();
    auto* row = qobject_cast<KTDetailTableViewCell*>(screen->tableview2()->cellForRow({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(screen->tableview2()->rectForRow({0, 0}).height(), 44);
    EXPECT_EQ(row->label()->text(), "小明");
    EXPECT_EQ(row->money()->text(), screen->array2()[0].amoney + "钻");
    // The row shows a default image at once, before any avatar is loaded.
    EXPECT_FALSE(row->iconImageView()->image().isNull()); // the default avatar while loading

    // Closing the receivers ends the packet.
    auto* close = find<kit::Button>(screen->imageView2(), [](kit::Button* b) { return b->title() == "关闭"; });
    ASSERT_NE(close, nullptr);
    kit::Touch::tap(close);
    EXPECT_EQ(screen->IsXianshi(), 0);
    EXPECT_EQ(screen->imageView2(), nullptr);
    EXPECT_EQ(screen->showRedBg(), nullptr);

    // The same packet again: the room refuses a second grab and the packet goes.
    clearHuds();
    // Announcing the already grabbed packet again makes the server refuse the grab, and the
    // balance stays at its earlier value plus the win.
    announce(1001);
    ASSERT_TRUE(waitFor([&] { return screen->robButton() != nullptr; }));
    kit::Touch::tap(screen->robButton());
    ASSERT_TRUE(waitFor([&] { return screen->showRedBg() == nullptr; }));
    EXPECT_EQ(screen->IsXianshi(), 0);
    EXPECT_EQ(lastHud(), "您已经抢过一次红包!");
    EXPECT_EQ(server.balanceOf("tok-viewer"), before + won);
}

TEST_F(KTRedPacketTest, MissedPacketShowsItsPictureUntilTapped)
{
    openAdmitted();
    announce(3003);
    ASSERT_TRUE(waitFor([&] { return screen->robButton() != nullptr; }));
    // Scripts the server to answer the next grab with code 3, which this test expects to leave the
    // missed-packet picture.
    server.forceCode("getredpacket", "3", 1);
    kit::Touch::tap(screen->robButton());
    ASSERT_TRUE(waitFor([&] { return screen->robButton() == nullptr; }));
    kit::View* packet = screen->showRedBg();
    ASSERT_NE(packet, nullptr);
    // Accepts any button, since the missed picture is expected to be the packet's only button once
    // the grab button has gone.
    auto* missed = find<kit::Button>(packet, [](kit::Button*) { return true; });
    ASSERT_NE(missed, nullptr);
    EXPECT_EQ(missed->frame(), QRectF(0, 0, 288, 288));
    EXPECT_EQ(screen->IsXianshi(), 1);
    kit::Touch::tap(missed);
    EXPECT_EQ(screen->showRedBg(), nullptr);
    EXPECT_EQ(screen->IsXianshi(), 0);
}

TEST_F(KTRedPacketTest, RefusedGrabTakesThePacketAwaySoTheNextOneShows)
{
    openAdmitted();
    announce(4004);
    ASSERT_TRUE(waitFor([&] { return screen->robButton() != nullptr; }));
    kit::Button* grab = screen->robButton();
    kit::Touch::tap(grab);
    kit::Touch::tap(grab); // a second tap on the turned packet sends nothing
    // An unknown packet: the room answers 4.
    ASSERT_TRUE(waitFor([&] { return lastHud() == "红包失效!"; }));
    ASSERT_TRUE(waitFor([&] { return screen->showRedBg() == nullptr; }));
    EXPECT_EQ(screen->robButton(), nullptr);
    EXPECT_EQ(screen->IsXianshi(), 0);
    // Only one grab frame was sent despite the two taps.
    EXPECT_EQ(server.framesOfType("getredpacket").size(), 1);

    announce(5005);
    ASSERT_TRUE(waitFor([&] { return screen->showRedBg() != nullptr; }));
    EXPECT_EQ(kit::Json::text(screen->dict1().value("result")), "5005");
    EXPECT_NE(screen->Guanbi(), nullptr);
}

// A grab whose answer never comes (the room keeps quiet, or the link drops
// right after it) gives the packet back its close button: the viewer can
// close it, and the next packet shows.
TEST_F(KTRedPacketTest, AGrabWithoutAnswerLeavesAPacketThatCanBeClosed)
{
    struct Case {
        const char* name;
        bool drops;
    };
    openAdmitted();
    for (const Case& c : {Case{"unanswered", false}, Case{"dropped", true}}) {
        SCOPED_TRACE(c.name);
        clearHuds();
        // Recorded frames pile up across the cases, so counts are taken relative to this snapshot.
        const auto grabsBefore = server.framesOfType("getredpacket").size();
        if (c.drops)
            server.dropOn("getredpacket");
        else
            server.ignore("getredpacket");
        announce(c.drops ? 7007 : 6006);
        ASSERT_TRUE(waitFor([&] { return screen->robButton() != nullptr; }));
        kit::Touch::tap(screen->robButton());
        EXPECT_EQ(screen->Guanbi(), nullptr);
        ASSERT_TRUE(waitFor([&] { return server.framesOfType("getredpacket").size() == grabsBefore + 1; }));
        if (c.drops) {
            // The status flag becomes true once the link has dropped, as the disconnected-send
            // test also relies on, and the close button returns then.
            ASSERT_TRUE(waitFor([&] { return screen->wedSocketStatus() && screen->Guanbi() != nullptr; }));
        } else {
            settle();
            // Stops 0.1 s before the grab wait expires, then the next 0.2 s crosses it by 0.1 s.
            kit::Clock::advance(KTRoomRedPackets::kGrabAnswerWait - 0.1);
            EXPECT_EQ(screen->Guanbi(), nullptr) << "still waiting";
            kit::Clock::advance(0.2);
            ASSERT_NE(screen->Guanbi(), nullptr);
            EXPECT_EQ(lastHud(), "网络不给力，请稍后再抢");
            // The message takes the touches while it shows.
            ASSERT_TRUE(waitStepping([&] { return hudTexts().isEmpty(); }));
        }
        EXPECT_TRUE(screen->robButton()->isEnabled());
        // A scale of 1 means the half-turn mirror applied at the grab has been undone.
        EXPECT_NEAR(screen->robButton()->transform().m11(), 1, 1e-6); // turned back
        EXPECT_EQ(screen->IsXianshi(), 1);

        kit::Touch::tap(screen->Guanbi());
        EXPECT_EQ(screen->showRedBg(), nullptr);
        EXPECT_EQ(screen->IsXianshi(), 0);
        if (c.drops) {
            // A second login frame marks the reconnection, after which the next announcement can
            // arrive.
            ASSERT_TRUE(waitStepping([&] { return server.framesOfType("login").size() == 2; }));
        }
        settle();
        announce(8008);
        ASSERT_TRUE(waitFor([&] { return screen->showRedBg() != nullptr; }));
        EXPECT_EQ(kit::Json::text(screen->dict1().value("result")), "8008");
        kit::Touch::tap(screen->Guanbi());
    }
}

// A grab answered after its wait had given up, when the viewer has grabbed
// the same packet again: the room's two answers (the late win and the
// refusal of the second grab) both belong to that packet, in either order.
// Neither may reach a packet announced after it, and closing the result
// card closes only its own packet.
TEST_F(KTRedPacketTest, ALateGrabAnswerNeverRemovesANewerPacket)
{
    struct Case {
        const char* name;
        bool winFirst;   // the late win comes before the refusal
        bool cardShows;  // the win's card shows (its packet is still on screen)
        bool newerShows; // the packet announced after the answers shows
    };
    // The test plays the room's two answers itself: a win of 3 diamonds and a refusal with code 7.
    const QJsonObject win{{"type", "getredpacket"}, {"code", "11"}, {"money", "3"}, {"fhb", QJsonObject{{"headimg", ""}}}};
    const QJsonObject refusal{{"type", "getredpacket"}, {"code", "7"}};
    openAdmitted();
    int id = 9000;
    for (const Case& c : {Case{"win, then refusal", true, true, false}, Case{"refusal, then win", false, false, true}}) {
        SCOPED_TRACE(c.name);
        clearHuds();
        // Two fresh ids per case, 9001 and 9002 in the first case and 9003 and 9004 in the second.
        const QString older = QString::number(++id), newer = QString::number(++id);
        const auto grabsBefore = server.framesOfType("getredpacket").size();
        server.ignore("getredpacket", 2); // the answers come from the test
        announce(older);
        ASSERT_TRUE(waitFor([&] { return screen->robButton() != nullptr; }));
        kit::Touch::tap(screen->robButton());
        ASSERT_TRUE(waitFor([&] { return server.framesOfType("getredpacket").size() == grabsBefore + 1; }));
        settle();
        // Passing the wait re-enables the grab button, so a second grab of the same packet can be
        // sent.
        kit::Clock::advance(KTRoomRedPackets::kGrabAnswerWait + 0.1);
        ASSERT_TRUE(screen->robButton()->isEnabled()) << "the wait gave up";
        ASSERT_TRUE(waitStepping([&] { return hudTexts().isEmpty(); }));
        kit::Touch::tap(screen->robButton());
        ASSERT_TRUE(waitFor([&] { return server.framesOfType("getredpacket").size() == grabsBefore + 2; }));

        server.sendJson(viewerConnection(), c.winFirst ? win : refusal);
        server.sendJson(viewerConnection(), c.winFirst ? refusal : win);
        settle();
        announce(newer);
        settle();
        const bool newerShown = kit::Json::text(screen->dict1().value("result")) == newer;
        EXPECT_EQ(newerShown, c.newerShows);
        // Held through a guarded pointer so that any deletion of the newer packet by a late answer
        // shows up as null.
        QPointer<kit::View> newerPacket(newerShown ? screen->showRedBg() : nullptr);

        // Past the 1 s delay after which a win shows its card.
        kit::Clock::advance(1.1);
        ASSERT_TRUE(waitStepping([&] { return hudTexts().isEmpty(); }));
        // When the win comes first its packet is still on screen and it shows a card; when the
        // refusal comes first the packet is already gone, so the late win shows nothing.
        EXPECT_EQ(screen->imageView() != nullptr, c.cardShows);
        if (kit::ImageView* card = screen->imageView()) {
            auto* close = find<kit::Button>(card, [](kit::Button* b) { return b->title() == "关闭"; });
            ASSERT_NE(close, nullptr);
            kit::Touch::tap(close);
        }
        if (newerShown) {
            ASSERT_FALSE(newerPacket.isNull()) << "a late answer took the newer packet away";
            EXPECT_EQ(screen->showRedBg(), newerPacket.data());
            EXPECT_EQ(screen->IsXianshi(), 1);
            ASSERT_NE(screen->Guanbi(), nullptr) << "the newer packet is untouched";
            kit::Touch::tap(screen->Guanbi());
        }
        // Whichever order was played, nothing is left on screen and the shown flag is cleared.
        EXPECT_EQ(screen->showRedBg(), nullptr);
        EXPECT_EQ(screen->IsXianshi(), 0);
    }
}

TEST_F(KTRedPacketTest, RoomRefusesAPacketBeyondTheBalance)
{
    openAdmitted();
    // 500 exceeds the viewer's 100 diamonds, so the room refuses after the sheet has already
    // closed.
    sendPacket("500", "15"); // the viewer holds 100 diamonds
    EXPECT_EQ(screen->redView(), nullptr);
    ASSERT_TRUE(waitForAlert("个人账户余额不足"));
    EXPECT_EQ(alert()->alertTitle(), "温馨提示");
    EXPECT_EQ(screen->showRedBg(), nullptr);
    // A refused packet leaves the balance unchanged.
    EXPECT_EQ(server.balanceOf("tok-viewer"), 100);
    EXPECT_TRUE(alert()->tapAction("返回"));
}

TEST_F(KTRedPacketTest, PacketThatCannotGoOutKeepsTheSheet)
{
    openAdmitted();
    // With every link dropped, a send fails at the client and no frame reaches the server.
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return screen->wedSocketStatus(); }));
    sendPacket("20", "2");
    EXPECT_NE(screen->redView(), nullptr);
    EXPECT_EQ(lastHud(), "网络连接已断开，红包未发出");
    // The typed amount stays in the kept sheet for another try.
    EXPECT_EQ(screen->redMoneyTextField()->text(), "20");
    EXPECT_TRUE(server.framesOfType("sendredpacket").isEmpty());

    // Once the room is back, the same sheet sends it.
    ASSERT_TRUE(waitStepping([&] { return server.framesOfType("login").size() == 2; }));
    settle();
    kit::Touch::tap(confirmButton());
    EXPECT_EQ(screen->redView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("sendredpacket").size() == 1; }));
}

TEST(KTDetailTest, ReceiversMapAsTexts)
{
    // Numbers become text, null becomes an empty string, markup in names is kept as it is, and
    // unknown keys such as extra are ignored.
    const auto list = KTDetail::listFromJson(QJsonArray{
        QJsonObject{{"nickname", "<b>甲</b>"}, {"amoney", 3.5}, {"ismax", 1}, {"headimage", QJsonValue::Null}},
        QJsonObject{{"nickname", "乙"}, {"amoney", "2"}, {"extra", "x"}},
    });
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].nickname, "<b>甲</b>");
    EXPECT_EQ(list[0].amoney, "3.5");
    EXPECT_EQ(list[0].ismax, "1");
    EXPECT_EQ(list[0].headimage, "");
    EXPECT_EQ(list[1].amoney, "2");
}

} // namespace
