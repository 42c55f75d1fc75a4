#pragma once

#include "platform/ui/controls/Button.h"

// A button along the bottom of the side menu: its image in a 25-point
// square at (20, 7.5), its title from x 60 to the right edge, left aligned.
class KTSliderBottomBtn : public kit::Button {
    Q_OBJECT
public:
    explicit KTSliderBottomBtn(QWidget* parent = nullptr);

    QRectF imageRect() const override;
    QRectF titleRect() const override;
};
