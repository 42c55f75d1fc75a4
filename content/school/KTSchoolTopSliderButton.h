#pragma once

#include "content/home/KTHomeSliderButton.h"
#include "content/school/KTSchoolTopSliderModel.h"

// One category of the school tab's category bar: the category's name, black
// (theme colour while selected), with the same underline as the home channel
// buttons while selected. It holds its category.
class KTSchoolTopSliderButton : public KTHomeSliderButton {
    Q_OBJECT
public:
    explicit KTSchoolTopSliderButton(QWidget* parent = nullptr);

    KTSchoolTopSliderModel::Ptr model() const { return model_; }
    void setModel(KTSchoolTopSliderModel::Ptr model);

private:
    KTSchoolTopSliderModel::Ptr model_;
};
