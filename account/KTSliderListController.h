#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// The left side menu of the root container. Its entries come later; for now
// it shows the container's "slider_bg" picture that the container puts
// behind it.
class KTSliderListController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTSliderListController(QObject* parent = nullptr);

    // 2 for a user, 3 for a social-network user without a bound phone,
    // 1 otherwise (a guest, or no stored account).
    int isLogin() const;

protected:
    void viewDidLoad() override;
};
