#pragma once

#include "platform/ui/view/View.h"
#include "platform/ui/screens/TabBarController.h"

class QString;

// The four-tab bar: "首页", "视学堂", "关注" and "数据", each screen inside
// its own navigation controller.
class XHTabBarController : public kit::TabBarController {
    Q_OBJECT
public:
    explicit XHTabBarController(QObject* parent = nullptr);

    void setupChildControllers();
    void addOneChildViewControllerToTabBar(kit::ViewController* vc, const QString& title,
                                           const QString& nomalImageName, const QString& selectImageName);

protected:
    void viewDidLoad() override;
};
