#include "content/school/KTSchoolTopSliderButton.h"

KTSchoolTopSliderButton::KTSchoolTopSliderButton(QWidget* parent) : KTHomeSliderButton(parent) {}

void KTSchoolTopSliderButton::setModel(KTSchoolTopSliderModel::Ptr model)
{
    model_ = std::move(model);
    // The server's text, shown as it stands.
    setTitle(model_ ? model_->catname : QString());
}
