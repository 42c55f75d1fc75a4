#pragma once

#include "common/banners/JXBanerModel.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

namespace kit {
class ImageView;
class Label;
}

// One page of the banner strip: the banner's picture over the whole cell,
// and a caption along its bottom that stays hidden.
class JXBanerCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    explicit JXBanerCell(QWidget* parent = nullptr);

    JXBanerModel banerModel() const { return banerModel_; }
    void setBanerModel(const JXBanerModel& model);

    kit::ImageView* imageView();
    kit::Label* titleLabel();

protected:
    void layoutSubviews() override;

private:
    void setupCell();

    JXBanerModel banerModel_;
    QPointer<kit::ImageView> imageView_;
    QPointer<kit::Label> titleLabel_;
};
