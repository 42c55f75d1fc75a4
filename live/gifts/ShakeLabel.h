#pragma once

#include "platform/ui/controls/Label.h"

#include <QColor>

// The combo counter of a gift banner: outlined text that pops when it
// changes.
class ShakeLabel : public kit::Label {
    Q_OBJECT
public:
    explicit ShakeLabel(QWidget* parent = nullptr);

    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);

    // Pops to four times its size and back over `duration` seconds, then
    // springs home to its own size.
    void startAnimWithDuration(double duration);

protected:
    void draw(QPainter& painter) override;

private:
    QColor borderColor_;
};
