#pragma once

class KTSchoolTopSliderView;
class KTSchoolTopSliderButton;

// What the school tab's category bar tells its owner: a category button was
// tapped.
class KTSchoolTopSliderViewDelegate {
public:
    virtual ~KTSchoolTopSliderViewDelegate() = default;
    virtual void schoolTopSliderViewDidSelectButton(KTSchoolTopSliderView* view, KTSchoolTopSliderButton* button) {}
};
