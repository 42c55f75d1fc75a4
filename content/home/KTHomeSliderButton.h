#pragma once

#include "platform/ui/controls/Button.h"

#include <QPointer>

// One channel of the home channel bar: its title, the channel's type code
// and, while selected, an underline in the theme colour under the title.
// The tag is the button's position in the bar.
class KTHomeSliderButton : public kit::Button {
    Q_OBJECT
public:
    explicit KTHomeSliderButton(QWidget* parent = nullptr);

    int btnType() const { return btnType_; }
    void setBtnType(int type) { btnType_ = type; }
    kit::View* indicatorView();

protected:
    void layoutSubviews() override;
    void stateChanged() override;

private:
    int btnType_ = 0;
    QPointer<kit::View> indicatorView_;
};
