#pragma once

#include "platform/ui/view/View.h"

#include "platform/core/time/Timer.h"

#include <QPointer>

namespace kit {

// The spinning wheel: twelve spokes, turning twelve steps a second on the
// kit clock while animating. Hidden when stopped unless told otherwise.
class ActivityIndicatorView : public View {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White, QWidget* parent = nullptr);
    ~ActivityIndicatorView() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    // The spoke drawn brightest (0-11); moves on every twelfth of a second.
    int step() const { return step_; }

    QSizeF sizeThatFits(const QSizeF&) const override;

protected:
    void draw(QPainter& p) override;

private:
    Style style_;
    QColor color_;
    QPointer<Timer> timer_;
    int step_ = 0;
};

} // namespace kit
