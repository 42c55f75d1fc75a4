#pragma once

#include "platform/ui/view/View.h"

namespace kit {

// A thin bar that fills from the left with the progress (0 to 1) in the
// progress colour (the tint colour unless set), over the track colour (none
// unless set) and the view's background.
class ProgressView : public View {
    Q_OBJECT
public:
    explicit ProgressView(QWidget* parent = nullptr);
    explicit ProgressView(const QRectF& frame, QWidget* parent = nullptr);

    double progress() const { return progress_; }
    // Kept within 0 to 1.
    void setProgress(double progress);

    QColor progressTintColor() const;
    void setProgressTintColor(const QColor& color);

    static constexpr double kDefaultHeight = 2;

protected:
    void draw(QPainter& painter) override;

private:
    double progress_ = 0;
    QColor tint_;
    QColor track_;
};

} // namespace kit
