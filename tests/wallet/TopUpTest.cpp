/*
 * Tests the top-up screen, KTMoneyController, presented in a navigation controller over slider_
 * after a launch with an account. They cover whether the top-up button is enabled for the
 * account's grade, a balance top-up that goes through the shared purchase coordinator, and the buy
 * button pushing the wallet. openTopUp saves the balance label's text before it advances the
 * clock, so a test can see what the label shows before any reply arrives.
 */
#include "account/wallet/KTMoneyController.h"
#include "platform/ui/controls/ImageView.h"
#include "standin/WalletApi.h"
#include "tests/wallet/WalletFixture.h"

namespace {

class TopUpTest : public WalletFixture {
protected:
    KTMoneyController* openTopUp()
    {
        auto* screen = new KTMoneyController;
        auto* nav = new XHNavigationController(screen);
        slider_->presentViewController(nav, false);
        // What the balance shows before the balance request can answer.
        balanceBeforeReply_ = screen->balanceLabel()->text();
        kit::Clock::advance(1.0);
        return screen;
    }
    // Despite its name this looks once and never advances the clock: it matches only an image view
    // in the right half of the 375-point-wide window, at y 150 and 220 points tall.
    bool waitPictureShown(KTMoneyController* screen)
    {
        for (auto* v : screen->view()->findChildren<kit::ImageView*>())
            if (v->frame() == QRectF(375 / 2.0, 150, 375 / 2.0, 220))
                return true;
        return false;
    }

    QString balanceBeforeReply_;
};

TEST_F(TopUpTest, TheTopUpNeedsAGradeAboveFive)
{
    // Grade "5" gets a disabled button and the picture; grade "6" gets an enabled button and no
    // picture.
    for (const auto& [grade, enabled] : QList<QPair<QString, bool>>{{"5", false}, {"6", true}}) {
        SCOPED_TRACE(grade.toStdString());
        KTAccount account = loggedIn(kUser);
        account.gradeid = grade;
        launch(account);
        KTMoneyController* screen = openTopUp();
        EXPECT_EQ(screen->rechangeButton()->isEnabled(), enabled);
        EXPECT_EQ(waitPictureShown(screen), !enabled);
        EXPECT_EQ(balanceBeforeReply_, "¥ 0");
        // The application is dropped and its deferred deletions run, so the next grade launches a
        // fresh one.
        delegate_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TopUpTest, ATopUpGoesThroughTheSharedCoordinatorAndShowsTheNewBalance)
{
    KTAccount account = loggedIn(kUser);
    account.gradeid = "6";
    // A null signature makes the screen show its fixed default line, checked at 320.
    account.signature = QString(); // the JSON null
    launch(account);
    KTMoneyController* screen = openTopUp();
    EXPECT_EQ(screen->signatureLabel()->text(), "努力一点，就会更幸运一点");
    ASSERT_TRUE(settle([&] { return screen->diamaondLabel()->text() == "1000"; }));
    EXPECT_EQ(screen->balanceLabel()->text(), "0");

    kit::Touch::tap(screen->rechangeButton());
    kit::Clock::advance(1.0);
    auto* alert = kit::AlertController::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "温馨提示");
    EXPECT_TRUE(testing_support::answerAlert("苹果内充值"));
    // The sheet must offer the balance product, not a diamond pack.
    answerSheet(true, "com.quillon.balance");

    ASSERT_TRUE(settle([&] { return screen->balanceLabel()->text() == "98"; }));
    // The top-up is reported once on the balance path with the product's price of 98; the
    // diamond-report path is never called.
    EXPECT_EQ(params(standin::WalletApi::kBuyBalancePath, "balance"), QStringList({"98"}));
    EXPECT_EQ(standin_.api().requestCount(standin::WalletApi::kBuyDiamondPath), 0);
    EXPECT_EQ(unfinished(), 0);
    EXPECT_EQ(screen->code(), "com.quillon.balance");
}

TEST_F(TopUpTest, TheBuyButtonPushesTheWallet)
{
    launch(loggedIn(kUser));
    KTMoneyController* screen = openTopUp();
    kit::Touch::tap(screen->buyButton());
    kit::Clock::advance(1.0);
    EXPECT_NE(qobject_cast<KTBuyController*>(screen->navigationController()->topViewController()), nullptr);
}

} // namespace
