#pragma once

class KTHomeSliderView;

// What the home channel bar tells its owner: a channel was chosen, with its
// type code and its position in the bar.
class HomeSliderViewDelegate {
public:
    virtual ~HomeSliderViewDelegate() = default;
    virtual void homeSliderViewDidSelectItemTypeAtIndex(KTHomeSliderView* view, int type, int index) {}
};
