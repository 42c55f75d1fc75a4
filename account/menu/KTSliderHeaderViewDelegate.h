#pragma once

class KTSliderHeaderView;

namespace kit {
class Button;
}

// What the side menu's header reports: a tap on its login, go-live or edit
// button, with the header and the button.
class KTSliderHeaderViewDelegate {
public:
    virtual ~KTSliderHeaderViewDelegate() = default;
    virtual void sliderHeaderViewDidClickLogin(KTSliderHeaderView*, kit::Button*) {}
    virtual void sliderHeaderViewDidClickLive(KTSliderHeaderView*, kit::Button*) {}
    virtual void sliderHeaderViewDidClickEdit(KTSliderHeaderView*, kit::Button*) {}
};
