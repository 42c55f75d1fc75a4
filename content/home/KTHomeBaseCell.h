#pragma once

#include "content/home/KTPlayModel.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

namespace kit {
class ImageView;
class Label;
}

// A room tile of the right column (odd positions): the room's picture with
// its title under it. The left column's tile differs only in its insets.
class KTHomeBaseCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    explicit KTHomeBaseCell(const QString& reuseIdentifier = QStringLiteral("Cell"), QWidget* parent = nullptr);

    KTPlayModel model() const { return model_; }
    void setModel(const KTPlayModel& model);

    kit::ImageView* iconImageView();
    kit::Label* titleLabel();

    // Horizontal offsets of the picture and of the caption.
    virtual double pictureX() const { return 2.5; }
    virtual double captionX() const { return 12.5; }

protected:
    void layoutSubviews() override;

private:
    KTPlayModel model_;
    QPointer<kit::ImageView> iconImageView_;
    QPointer<kit::Label> titleLabel_;
};
