/*
 * Builds a rounded channel button with an underline view that is created with the button and shown
 * or hidden to match the selected state. Every state change asks for layout again, so the
 * underline is re-placed under the title.
 */
#include "content/home/KTHomeSliderButton.h"

#include "common/helpers/ColorExtensions.h"
#include "platform/ui/graphics/Font.h"

KTHomeSliderButton::KTHomeSliderButton(QWidget* parent) : kit::Button(kit::Button::Type::Custom, parent)
{
    setBackgroundColor(Qt::white);
    setTitleColor(Qt::black, Normal);
    setTitleColor(ColorExtensions::themeColor(), Selected);
    setFont(kit::Font::system(14));
    setClipsToBounds(true);
    indicatorView();
}

kit::View* KTHomeSliderButton::indicatorView()
{
    if (!indicatorView_) {
        indicatorView_ = new kit::View;
        indicatorView_->setBackgroundColor(ColorExtensions::themeColor());
        indicatorView_->setUserInteractionEnabled(false);
        // The underline starts out matching the current selected state; it is not assumed to be
        // hidden.
        indicatorView_->setViewHidden(!isSelected());
        addSubview(indicatorView_);
    }
    return indicatorView_;
}

void KTHomeSliderButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    // Setting the corner radius to half the height rounds the ends fully; a 30-high button gets
    // radius 15.
    setCornerRadius(bounds().height() / 2);
    const QRectF title = titleRect();
    const QRectF b = bounds();
    // As wide as the title, 2 high, its centre 2 points above the bottom edge.
    indicatorView()->setFrame(QRectF(b.center().x() - title.width() / 2, b.height() - 3, title.width(), 2));
}

void KTHomeSliderButton::stateChanged()
{
    kit::Button::stateChanged();
    indicatorView()->setViewHidden(!isSelected());
    // Layout is requested so the underline is placed again under the title after the change.
    setNeedsLayout();
}
