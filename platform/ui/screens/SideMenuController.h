#pragma once

#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>

namespace kit {

// A centre screen with a menu on its left. Opening slides the centre to
// the right until only leftSize points of it stay visible, revealing the
// menu behind it; there is no bounce. While the menu is open the centre
// takes no touches but a tap, which closes the menu. The controller owns
// both screens.
class SideMenuController : public ViewController {
    Q_OBJECT
public:
    explicit SideMenuController(QObject* parent = nullptr);

    ViewController* centerViewController() const { return center_; }
    void setCenterViewController(ViewController* vc);
    ViewController* leftViewController() const { return left_; }
    void setLeftViewController(ViewController* vc);

    // The width of the centre that stays visible while the menu is open.
    double leftSize() const { return leftSize_; }
    void setLeftSize(double points);

    bool isLeftOpen() const { return open_; }
    void openLeft(bool animated = true);
    void closeLeft(bool animated = true);
    void toggleLeft(bool animated = true);
    bool isAnimating() const { return animating_; }

    SideMenuController* asSideMenuController() override { return this; }
    static constexpr double kDuration = 0.25;

protected:
    void loadView() override;
    QList<ViewController*> childrenForAppearance() const override;

private:
    void layout();
    void setOpen(bool open, bool animated);
    QRectF centerFrame(bool open) const;
    void replace(QPointer<ViewController>& slot, ViewController* vc);

    QPointer<ViewController> center_;
    QPointer<ViewController> left_;
    QPointer<View> catcher_;
    double leftSize_ = 0;
    bool open_ = false;
    bool animating_ = false;
};

} // namespace kit
