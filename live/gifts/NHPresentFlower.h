#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/view/View.h"

#include <QList>
#include <QPointer>
#include <functional>

namespace kit {
class ImageView;
class Label;
class Timer;
}

// The flower-rain gift banner: slides in from the left with a banner
// picture, an avatar, a name, the gift text and the gift picture, and beside
// it a red count "X n" that pops each time another gift of the kind is
// announced (continuePresentFlowers). After autoHiddenTime quiet one-second
// ticks it fades out and removes itself. Effects: 0 spring, 1 shake,
// 2 normal; any other value counts without a pop.
class NHPresentFlower : public kit::View {
    Q_OBJECT
public:
    enum Effect { Spring = 0, Shake = 1, Normal = 2 };
    static constexpr double kNotSet = 999.9;
    static constexpr double kBottomY = 200; // the banner's bottom edge in its superview

    NHPresentFlower(const QRectF& frame, int effect, QWidget* parent = nullptr);
    // Builds no banner: an empty clear view (use the constructor with an effect).
    explicit NHPresentFlower(const QRectF& frame, QWidget* parent = nullptr);
    ~NHPresentFlower() override;

    int effect() const { return effect_; }
    void setEffect(int effect) { effect_ = effect; }
    int autoHiddenTime() const { return autoHiddenTime_; }
    void setAutoHiddenTime(int ticks) { autoHiddenTime_ = ticks; }
    QList<double> scaleValue() const { return scaleValue_; }
    void setScaleValue(const QList<double>& values) { scaleValue_ = values; }
    double duration() const { return duration_; }
    void setDuration(double v) { duration_ = v; }
    double speed() const { return speed_; }
    void setSpeed(double v) { speed_ = v; }
    double spring() const { return spring_; }
    void setSpring(double v) { spring_ = v; }
    double beginTime() const { return beginTime_; }
    int num() const { return num_; }
    bool isShow() const { return isShow_; }
    kit::ImageView* flowerView() const { return flowerView_; }
    kit::Label* floweNum() const { return floweNum_; }
    kit::Timer* timer() const { return timer_; }

    // Announces one more gift: counts up, pops and restarts the count-down.
    void continuePresentFlowers();

    // The count-down shared by every banner (one counter for the class).
    static int countDown();

    // The pop's scale of the count label at this moment (1 when none runs).
    double countScale() const;

private:
    void setDurations();
    void addFlowerView();
    void movePosition();
    void changeFlowerNum();
    void presentFlowerEffectNormal();
    void presentFlowerEffectShake();
    void presentFlowerEffectSpring();
    void createTimer();
    void hiddenSelf();
    void animationDidStop();
    void popScale(double delay, double duration, std::function<double(double)> scaleAt, std::function<void()> onEnd);

    int effect_ = Normal;
    int autoHiddenTime_ = 0;
    QList<double> scaleValue_;
    double duration_ = kNotSet, speed_ = kNotSet, spring_ = kNotSet;
    double beginTime_ = 0;
    int num_ = 0;
    bool isShow_ = false;
    bool fading_ = false;
    QPointer<kit::ImageView> flowerView_;
    QPointer<kit::Label> floweNum_;
    QPointer<kit::Timer> timer_;
    QPointer<QObject> pop_;
};
