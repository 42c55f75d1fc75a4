#include "common/helpers/HUDHelper.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include "ResourcesDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

QList<kit::ProgressHUD*> hudsOn(kit::View* view)
{
    QList<kit::ProgressHUD*> out;
    for (kit::View* v : view->subviews())
        if (auto* hud = qobject_cast<kit::ProgressHUD*>(v))
            out.append(hud);
    return out;
}

class HUDHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application's artwork, as the application delegate adds it:
        // the messages' icons are its pictures.
        saved_ = kit::Image::searchPaths();
        kit::Image::setSearchPaths(saved_ + QStringList{QStringLiteral(VELTORA_RESOURCES)});
        window_ = std::make_unique<kit::Window>();
        window_->makeKeyAndVisible();
    }
    void TearDown() override { kit::Image::setSearchPaths(saved_); }
    QStringList saved_;
    testing_support::VirtualClock clock_;
    std::unique_ptr<kit::Window> window_;
};

TEST_F(HUDHelperTest, IconMessagesGoAfterSevenTenthsEachFromItsOwnCall)
{
    HUDHelper::showError("请求数据失败");
    kit::Clock::advance(0.3);
    HUDHelper::showSuccess("退出成功");
    QList<kit::ProgressHUD*> huds = hudsOn(window_.get());
    ASSERT_EQ(huds.size(), 2);
    EXPECT_EQ(huds[0]->labelText(), "请求数据失败");
    EXPECT_EQ(huds[1]->labelText(), "退出成功");
    EXPECT_EQ(huds[0]->mode(), kit::ProgressHUD::Mode::CustomView);
    EXPECT_NE(huds[0]->customView(), nullptr);

    kit::Clock::advance(0.39); // 0.69 s after the first call
    EXPECT_TRUE(huds[0]->isShowing());
    kit::Clock::advance(0.02); // 0.71 s
    EXPECT_FALSE(huds[0]->isShowing());
    EXPECT_TRUE(huds[1]->isShowing());
    kit::Clock::advance(0.3); // 0.71 s after the second call
    EXPECT_FALSE(huds[1]->isShowing());
    kit::Clock::advance(1.0);
    EXPECT_TRUE(hudsOn(window_.get()).isEmpty());
}

// A burst of the same message (a server refusing thousands of messages)
// shows one HUD while it is up; another text, or the same one after it has
// gone, shows again.
TEST_F(HUDHelperTest, IdenticalMessagesCoalesceWhileShown)
{
    for (int i = 0; i < 5000; ++i)
        HUDHelper::showError("发送失败");
    EXPECT_EQ(hudsOn(window_.get()).size(), 1);
    HUDHelper::showSuccess("发送失败"); // same text, other icon
    HUDHelper::showError("余额不足");
    EXPECT_EQ(hudsOn(window_.get()).size(), 3);
    kit::Clock::advance(0.8 + kit::ProgressHUD::kFadeDuration);
    EXPECT_TRUE(hudsOn(window_.get()).isEmpty());
    HUDHelper::showError("发送失败");
    EXPECT_EQ(hudsOn(window_.get()).size(), 1);
}

TEST_F(HUDHelperTest, HideHUDHidesOnlyTheTopmost)
{
    HUDHelper::hideHUD(); // nothing to hide
    kit::ProgressHUD* first = HUDHelper::showMessage("上传中");
    kit::ProgressHUD* second = HUDHelper::showMessage("上传中");
    HUDHelper::hideHUD();
    kit::Clock::advance(1.0);
    const QList<kit::ProgressHUD*> huds = hudsOn(window_.get());
    ASSERT_EQ(huds.size(), 1);
    EXPECT_EQ(huds[0], first);
    Q_UNUSED(second);
}

// A success shown from inside a screen's own animation (the feedback and
// account flows do that) is laid out at once: the check and the text sit in
// the panel on every frame, not sliding in from the corner outside it.
TEST_F(HUDHelperTest, ShownInsideAnAnimationHoldsIconAndTextInItsPanel)
{
    kit::Animation::animate(1.0, [] { HUDHelper::showSuccess("意见反馈成功"); });
    const QList<kit::ProgressHUD*> huds = hudsOn(window_.get());
    ASSERT_EQ(huds.size(), 1);
    kit::ProgressHUD* hud = huds[0];
    ASSERT_NE(hud->customView(), nullptr);
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        kit::Clock::advance(0.05);
        EXPECT_EQ(hud->presentationFrame(), window_->bounds());
        const QRectF panel = hud->panelRect();
        ASSERT_FALSE(hud->customView()->presentationFrame().isEmpty());
        EXPECT_TRUE(panel.contains(hud->customView()->presentationFrame()));
        EXPECT_TRUE(panel.contains(hud->label()->presentationFrame()));
        EXPECT_LT(hud->customView()->presentationFrame().bottom(), hud->label()->presentationFrame().top());
    }
}

// Messages inform; they do not hold the screen. A waiting message does.
TEST_F(HUDHelperTest, IconMessagesLetTapsThroughWaitingMessagesHoldThem)
{
    auto* button = new kit::Button;
    button->setFrame(window_->bounds());
    window_->addSubview(button);
    int taps = 0;
    button->addAction(kit::Control::TouchUpInside, [&](kit::Control*) { ++taps; });
    HUDHelper::showError("请先登录");
    kit::Touch::tap(window_.get(), QPointF(187, 333));
    EXPECT_EQ(taps, 1);
    HUDHelper::showMessage("上传中");
    kit::Touch::tap(window_.get(), QPointF(187, 333));
    EXPECT_EQ(taps, 1);
}

TEST_F(HUDHelperTest, ShowMessageDimsAndStays)
{
    kit::ProgressHUD* hud = HUDHelper::showMessage("请稍候");
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->dimBackground());
    EXPECT_EQ(hud->mode(), kit::ProgressHUD::Mode::Indeterminate);
    kit::Clock::advance(30.0);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hudsOn(window_.get()).size(), 1);
    HUDHelper::hideHUD();
    kit::Clock::advance(1.0);
    EXPECT_TRUE(hudsOn(window_.get()).isEmpty());
}

TEST_F(HUDHelperTest, MessagesGoOnTheTopmostWindow)
{
    kit::Window keyboard;
    keyboard.setWindowLevel(10);
    keyboard.setHidden(false);
    HUDHelper::showError("请先登录");
    EXPECT_EQ(hudsOn(&keyboard).size(), 1);
    EXPECT_TRUE(hudsOn(window_.get()).isEmpty());
    // With a view given, it goes there.
    HUDHelper::showError("x", window_.get());
    EXPECT_EQ(hudsOn(window_.get()).size(), 1);
}

} // namespace
