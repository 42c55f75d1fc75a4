#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// The root screen of its tab. Its left bar button "home_me" opens and closes
// the side menu.
class KTHomeController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTHomeController(QObject* parent = nullptr);

    // The menu button's action: posts "SLIDERNOTI".
    void personal();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
