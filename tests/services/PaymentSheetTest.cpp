#include "platform/core/time/Clock.h"
#include "platform/core/data/Folders.h"
#include "platform/services/PaymentQueue.h"
#include "platform/services/StorePurchaseSheet.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using kit::PaymentQueue;
using kit::StoreTransaction;

// The store's sheet comes over the key window's top screen once what comes
// or goes there has settled; no store is set, so a bought payment fails too.
class PaymentSheetTest : public ::testing::Test {
protected:
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }
    static void forget()
    {
        PaymentQueue::resetDefaultQueue();
        QDir(kit::Folders::root() + "/Library/Store").removeRecursively();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            kit::Clock::advance(1.0);
            ASSERT_TRUE(testing_support::mainQueueFence());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static StoreTransaction only()
    {
        const auto all = PaymentQueue::defaultQueue()->transactions();
        EXPECT_EQ(all.size(), 1);
        return all.value(0);
    }
    static kit::StorePayment payment()
    {
        kit::StorePayment p;
        p.productIdentifier = QStringLiteral("com.example.pack");
        return p;
    }

    testing_support::VirtualClock clock;
};

} // namespace

TEST_F(PaymentSheetTest, WithNoScreenToConfirmOnThePaymentFails)
{
    ASSERT_EQ(kit::Window::keyWindow(), nullptr);
    PaymentQueue::defaultQueue()->addPayment(payment());
    settle();
    EXPECT_EQ(kit::StorePurchaseSheet::visibleSheet(), nullptr);
    EXPECT_EQ(only().state, StoreTransaction::State::Failed);
    EXPECT_EQ(only().error, "the store's sheet cannot be shown");
}

// A sheet waiting behind a screen sliding in is not lost when that screen
// is closed before its turn: it comes over the screen on top then.
TEST_F(PaymentSheetTest, ASheetWhoseScreenGoesBeforeItsTurnComesOverTheNextTopScreen)
{
    kit::Window w;
    auto* root = new kit::ViewController;
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    QPointer<kit::ViewController> middle(root->present(std::make_unique<kit::ViewController>(), false));
    ASSERT_TRUE(middle);
    QPointer<kit::ViewController> sliding(middle->present(std::make_unique<kit::ViewController>(), true));
    ASSERT_TRUE(sliding);

    PaymentQueue::defaultQueue()->addPayment(payment());
    EXPECT_EQ(kit::StorePurchaseSheet::visibleSheet(), nullptr); // waits for the slide
    root->dismissViewController(false);
    settle();
    EXPECT_TRUE(sliding.isNull());
    kit::StorePurchaseSheet* sheet = kit::StorePurchaseSheet::visibleSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->presentingViewController(), root);
    EXPECT_EQ(only().state, StoreTransaction::State::Purchasing);

    kit::Touch::tap(sheet->cancelButton());
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(only().state, StoreTransaction::State::Failed);
    EXPECT_EQ(only().error, "cancelled");
}
