/*
 * Builds the category bar. setItems makes one button per category in a sideways strip, and
 * layoutSubviews places them a quarter of the screen wide each, in list order. Taps go through
 * typeBtnClick, which moves the selection and tells the delegate. Buttons and the selection are
 * held through QPointer, so a button that has gone is skipped.
 */
#include "content/school/KTSchoolTopSliderView.h"

#include "content/shared/KTSliderBar.h"
#include "platform/core/time/Guard.h"
#include "platform/ui/graphics/Screen.h"

KTSchoolTopSliderView::KTSchoolTopSliderView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    // Makes the strip at once so that it exists before any items arrive; later calls return the
    // same strip.
    scrollView();
}

double KTSchoolTopSliderView::buttonWidth() { return kit::Screen::mainSize().width() / 4; }

kit::ScrollView* KTSchoolTopSliderView::scrollView()
{
    if (!scrollView_) {
        scrollView_ = KTSliderBar::makeStrip(bounds());
        addSubview(scrollView_);
    }
    return scrollView_;
}

QList<KTSchoolTopSliderButton*> KTSchoolTopSliderView::saves() const { return KTSliderBar::alive(saves_); }

void KTSchoolTopSliderView::setItems(const QList<KTSchoolTopSliderModel::Ptr>& items)
{
    items_ = items;
    // Example: 6 categories on a 375-point screen give a content width of 6 × 93.75 = 562.5, so
    // two buttons lie off screen until the strip is scrolled.
    scrollView()->setContentSize(QSizeF(items.size() * buttonWidth(), 0));
    KTSliderBar::clearStrip(scrollView());
    // The button list and the selection are reset along with the strip, so neither points at the
    // old buttons.
    saves_.clear();
    selectBtn_ = nullptr;
    for (const auto& model : items)
        addButtonWithModel(model);
    // No category, no selection.
    if (!saves_.isEmpty() && saves_.first()) {
        saves_.first()->setSelected(true);
        selectBtn_ = saves_.first();
    }
    setNeedsLayout();
    layoutIfNeeded();
}

KTSchoolTopSliderButton* KTSchoolTopSliderView::addButtonWithModel(const KTSchoolTopSliderModel::Ptr& model)
{
    auto* button = new KTSchoolTopSliderButton;
    button->setModel(model);
    button->addAction(this, kit::Control::TouchUpInside,
                      kit::guard(button, [this, button](kit::Control*) { typeBtnClick(button); }));
    scrollView()->addSubview(button);
    saves_.append(button);
    return button;
}

void KTSchoolTopSliderView::typeBtnClick(KTSchoolTopSliderButton* button)
{
    if (!button)
        return;
    // The previous button is cleared before the new one is set, so tapping the selected button
    // leaves it selected.
    if (selectBtn_)
        selectBtn_->setSelected(false);
    button->setSelected(true);
    selectBtn_ = button;
    if (auto* d = delegate_.get())
        d->schoolTopSliderViewDidSelectButton(this, button);
}

void KTSchoolTopSliderView::layoutSubviews()
{
    scrollView()->setFrame(bounds());
    const double width = buttonWidth();
    int i = 0;
    for (const auto& b : saves_) {
        // A button that has gone keeps its slot: i still advances, so the later buttons stay at
        // their positions.
        if (b)
            b->setFrame(QRectF(i * width, 0, width, bounds().height()));
        ++i;
    }
}
