#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/screens/TabBar.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QPointer>

class JXTabBar;

class JXTabBarDelegate {
public:
    virtual ~JXTabBarDelegate() = default;
    virtual void tabBarPlusButtonClicked(JXTabBar* tabBar) = 0;
};

// A tab bar that leaves its middle slot free for a larger "plus" button:
// with n items each button is screen width / (n + 1) wide, the first two
// at the left, the others one slot further right. Whoever supplies the plus
// button sets it, adds it to the bar and makes plusBtnClick its action; the
// bar centres it at its own size. No screen uses it.
class JXTabBar : public kit::TabBar {
    Q_OBJECT
public:
    explicit JXTabBar(const QRectF& frame = {}, QWidget* parent = nullptr);

    kit::Button* plusButton() const { return plusButton_; }
    void setPlusButton(kit::Button* button) { plusButton_ = button; }
    void setTabBardelegate(JXTabBarDelegate* delegate) { delegate_.set(delegate); }

    // The frame of tab button k (0 = first).
    QRectF tabButtonFrame(int k) const;
    void plusBtnClick();

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void setupPlusButton();

    QPointer<kit::Button> plusButton_;
    kit::WeakDelegate<JXTabBarDelegate> delegate_;
};
