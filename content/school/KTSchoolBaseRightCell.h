#pragma once

#include "content/school/KTSchoolBaseLeftCell.h"

// A course of the right column (even positions, the full-width first course
// included): five points from the cell's left edge.
class KTSchoolBaseRightCell : public KTSchoolBaseLeftCell {
    Q_OBJECT
public:
    explicit KTSchoolBaseRightCell(QWidget* parent = nullptr);

    double pictureX() const override { return 5; }
    double textX() const override { return 15; }
};
