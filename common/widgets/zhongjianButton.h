#pragma once

#include "platform/ui/controls/Button.h"

// A grid button with its picture above its title: for a content of width w
// and height h the picture is a 4h/5 square at (h/5 + (w - h)/2, h/10), the
// title a strip h wide and h/5 high at (w - h + 10, 4.5h/5).
class zhongjianButton : public kit::Button {
    Q_OBJECT
public:
    explicit zhongjianButton(QWidget* parent = nullptr);

    QRectF imageRect() const override;
    QRectF titleRect() const override;
};
