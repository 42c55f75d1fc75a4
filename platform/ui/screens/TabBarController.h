#pragma once

#include "platform/ui/view/ViewController.h"

#include <functional>

namespace kit {

class TabBar;

// Screens side by side behind a tab bar; one shows at a time. The
// controller owns its screens. A screen's view fills the area above the tab
// bar, or everything while the bar is hidden.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);

    void setViewControllers(const QList<ViewController*>& vcs);
    void addTab(ViewController* vc);
    QList<ViewController*> viewControllers() const { return childViewControllers(); }

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;

    TabBar* tabBar();
    bool isTabBarHidden() const { return barHidden_; }
    void setTabBarHidden(bool hidden);

    TabBarController* asTabBarController() override { return this; }

protected:
    void loadView() override;
    QList<ViewController*> childrenForAppearance() const override;

private:
    void layout();
    void refreshItems();
    QRectF childFrame() const;

    TabBar* bar_ = nullptr;
    int selected_ = -1;
    bool barHidden_ = false;
};

} // namespace kit
