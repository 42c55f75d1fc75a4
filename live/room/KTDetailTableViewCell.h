#pragma once

#include "live/room/KTDetail.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

namespace kit {
class ImageView;
class Label;
}

// One row of a red packet's receivers: avatar, nickname and the amount won.
class KTDetailTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit KTDetailTableViewCell(QWidget* parent = nullptr);

    KTDetail Detail() const { return detail_; }
    void setDetail(const KTDetail& detail);

    kit::Label* label() const { return label_; }      // the nickname
    kit::Label* money() const { return money_; }      // the amount
    kit::ImageView* iconImageView() const { return iconImageView_; }

protected:
    void layoutSubviews() override;

private:
    KTDetail detail_;
    QPointer<kit::Label> label_;
    QPointer<kit::Label> money_;
    QPointer<kit::ImageView> iconImageView_;
};
