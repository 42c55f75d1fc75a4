#pragma once

#include "platform/ui/view/View.h"
#include "platform/ui/screens/SideMenuController.h"

// The root container: the tab bar in the centre, the side menu on the left.
// "SLIDERNOTI" opens the menu when it is closed and closes it when it is open.
class KTSliderController : public kit::SideMenuController {
    Q_OBJECT
public:
    explicit KTSliderController(QObject* parent = nullptr);
    ~KTSliderController() override;

    void setupView();
    void setupSlider();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
