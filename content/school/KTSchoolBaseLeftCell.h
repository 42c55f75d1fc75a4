#pragma once

#include "content/school/KTSchoolBaseModel.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

namespace kit {
class ImageView;
class Label;
}

// A course of the left column (odd positions): its picture, and under it the
// title and the short description. The right column's cell differs only in
// its left margins.
class KTSchoolBaseLeftCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    explicit KTSchoolBaseLeftCell(const QString& reuseIdentifier = QStringLiteral("Cell"), QWidget* parent = nullptr);

    KTSchoolBaseModel model() const { return model_; }
    void setModel(const KTSchoolBaseModel& model);

    kit::ImageView* iconImageView();
    kit::Label* titleLabel();
    kit::Label* descLabel();

    // Left margins of the picture and of the two texts.
    virtual double pictureX() const { return 2.5; }
    virtual double textX() const { return 12.5; }

protected:
    void layoutSubviews() override;

private:
    KTSchoolBaseModel model_;
    QPointer<kit::ImageView> iconImageView_;
    QPointer<kit::Label> titleLabel_;
    QPointer<kit::Label> descLabel_;
};
