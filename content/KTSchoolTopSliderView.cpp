/*
 * Shows a horizontal strip of category buttons, each a quarter of the screen wide, inside a
 * non-bouncing scroll view. setItems throws away the old buttons, makes one per model and selects
 * the first. A tap moves the selection and then tells the delegate. layoutSubviews places the
 * buttons side by side at full height.
 */
#include "content/KTSchoolTopSliderView.h"

#include "platform/ui/Screen.h"

KTSchoolTopSliderView::KTSchoolTopSliderView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    // Called here so the scroll view exists before any items arrive.
    scrollView();
}

// Four buttons fill the screen width; a 375-wide screen gives 93.75.
double KTSchoolTopSliderView::buttonWidth() { return kit::Screen::mainSize().width() / 4; }

kit::ScrollView* KTSchoolTopSliderView::scrollView()
{
    if (!scrollView_) {
        auto* scroll = new kit::ScrollView(bounds());
        scroll->setBackgroundColor(Qt::white);
        scroll->setShowsHorizontalScrollIndicator(false);
        scroll->setShowsVerticalScrollIndicator(false);
        scroll->setBounces(false);
        addSubview(scroll);
        scrollView_ = scroll;
    }
    return scrollView_;
}

// Returns the buttons that still exist, dropping null entries.
QList<KTSchoolTopSliderButton*> KTSchoolTopSliderView::saves() const
{
    QList<KTSchoolTopSliderButton*> out;
    for (const auto& b : saves_)
        if (b)
            out.append(b);
    return out;
}

// The content is count × buttonWidth wide, so 6 items scroll over 1.5 screens. Old buttons are
// deleted later, and the selection is cleared before the new buttons are made.
void KTSchoolTopSliderView::setItems(const QList<KTSchoolTopSliderModel::Ptr>& items)
{
    items_ = items;
    scrollView()->setContentSize(QSizeF(items.size() * buttonWidth(), 0));
    for (kit::View* v : scrollView()->subviews()) {
        v->removeFromSuperview();
        v->deleteLater();
    }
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
    // The action holds a weak pointer, so a tap after the button is gone does nothing.
    QPointer<KTSchoolTopSliderButton> weak(button);
    button->addAction(this, kit::Control::TouchUpInside, [this, weak](kit::Control*) {
        if (weak)
            typeBtnClick(weak);
    });
    scrollView()->addSubview(button);
    saves_.append(button);
    return button;
}

// Tapping the selected button selects it again and notifies the delegate again.
void KTSchoolTopSliderView::typeBtnClick(KTSchoolTopSliderButton* button)
{
    if (!button)
        return;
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
    // i also counts null entries, so each button keeps the slot of its index.
    int i = 0;
    for (const auto& b : saves_) {
        if (b)
            b->setFrame(QRectF(i * width, 0, width, bounds().height()));
        ++i;
    }
}
