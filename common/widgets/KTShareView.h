#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/View.h"

#include <QPointer>

namespace kit {
class ViewController;
}
class KTShareButton;

// The share panel laid over the whole screen: over a frosted background the
// share targets fall from above into a grid, three to a row; a tap on one
// lifts them all away, closes the panel and, 0.5 s later, shares the fixed
// promotional text with the default avatar to that target. The close image
// "x" closes the panel without sharing. The panel deletes itself once it has
// left the screen.
class KTShareView : public kit::View {
    Q_OBJECT
public:
    static constexpr const char* kShareText = "Veltora直播-看财经大咖上Veltora直播";
    static constexpr const char* kShareImage = "personal_default";
    static constexpr double kFallDuration = 0.5;
    static constexpr double kStepDelay = 0.05;
    static constexpr double kShareDelay = 0.5;

    explicit KTShareView(const QRectF& frame, QWidget* parent = nullptr);

    bool isHaveWChat() const { return isHaveWChat_; }
    void setIsHaveWChat(bool have) { isHaveWChat_ = have; }
    bool isHaveQQ() const { return isHaveQQ_; }
    void setIsHaveQQ(bool have) { isHaveQQ_ = have; }

    kit::View* effView() const { return effView_; }
    // The share buttons in the order made.
    QList<KTShareButton*> buttons() const;

    void fallIcon();
    void buttonClick();
    void btnClickWithButton(kit::Button* button);
    // The screen the share is presented from: the controller of the nearest
    // superview that is a controller's view.
    kit::ViewController* viewController() const;

private:
    bool isHaveWChat_ = false;
    bool isHaveQQ_ = false;
    bool leaving_ = false;
    QPointer<kit::View> effView_;
    QPointer<kit::ImageView> close_;
};
