#pragma once

#include "platform/ui/View.h"

#include <QPointer>

namespace kit {

class Timer;

// The spinning activity indicator: twelve spokes turning on the kit clock.
// Hidden while stopped unless hidesWhenStopped is off.
class ActivityIndicator : public View {
    Q_OBJECT
public:
    enum class Style { White, WhiteLarge, Gray };

    explicit ActivityIndicator(Style style = Style::White, QWidget* parent = nullptr);
    ~ActivityIndicator() override;

    Style style() const { return style_; }
    QColor color() const { return color_; }
    void setColor(const QColor& c) { color_ = c; update(); }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The spoke drawn brightest (0-11); moves on every twelfth of a second.
    int phase() const { return phase_; }

    QSizeF sizeThatFits(const QSizeF&) const override;

protected:
    void draw(QPainter& painter) override;

private:
    Style style_;
    QColor color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    int phase_ = 0;
    QPointer<Timer> timer_;
};

} // namespace kit
