#pragma once

#include "platform/ui/view/View.h"
#include "platform/ui/screens/NavigationController.h"

// The navigation controller of every screen stack. A screen pushed above the
// root hides the tab bar and gets the back arrow "navigative_back".
class XHNavigationController : public kit::NavigationController {
    Q_OBJECT
public:
    explicit XHNavigationController(kit::ViewController* root = nullptr, QObject* parent = nullptr);

    void pushViewController(kit::ViewController* vc, bool animated) override;
    void back();

    // The bars' look, installed once for every navigation controller.
    static void setupBarButtonItem();
    static void setupnavigationBarTheme();

private:
    static void initializeClass();
};
