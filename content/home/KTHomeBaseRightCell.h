#pragma once

#include "content/home/KTHomeBaseCell.h"

// A room tile of the left column (even positions: 0, 2, 4 ...), five points
// from the grid's left edge.
class KTHomeBaseRightCell : public KTHomeBaseCell {
    Q_OBJECT
public:
    explicit KTHomeBaseRightCell(QWidget* parent = nullptr);

    double pictureX() const override { return 5; }
    double captionX() const override { return 15; }
};
