#pragma once

#include <memory>

#include "platform/ui/view/ViewController.h"

namespace kit {

class NavigationBar;

// A stack of screens under a navigation bar. The controller owns the
// screens on its stack; a popped screen is deleted once its pop has ended.
// The screens' views fill the area under the bar. Pushes slide in from the
// right, pops back out to it.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

    QList<ViewController*> viewControllers() const { return childViewControllers(); }
    ViewController* topViewController() const;

    virtual void pushViewController(ViewController* vc, bool animated);
    // Pushes vc, taking ownership of it; a push refused (another push or pop
    // under way, or vc already here) deletes it and answers nullptr.
    ViewController* push(std::unique_ptr<ViewController> vc, bool animated);
    // Answers the popped screen (deleted later), or nullptr at the root.
    virtual ViewController* popViewController(bool animated);
    void popToRootViewController(bool animated);

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Whether the stack asks the tab bar to hide (a screen on it that hides
    // the bottom bar when pushed).
    bool hidesBottomBar() const;

    NavigationController* asNavigationController() override { return this; }
    static constexpr double kPushDuration = 0.35;

protected:
    void loadView() override;
    QList<ViewController*> childrenForAppearance() const override;

private:
    QRectF contentFrame() const;
    void layout();
    void showBarFor(ViewController* vc);
    void updateBottomBar();
    void removePopped(ViewController* vc);

    NavigationBar* bar_ = nullptr;
    bool barHidden_ = false;
    bool busy_ = false;
};

} // namespace kit
