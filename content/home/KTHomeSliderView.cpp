/*
 * Builds the channel bar: a scrolling strip of equally wide buttons, one per channel entry, beside
 * a fixed more button. setTypes rebuilds the strip and then restores or resets the selection. Each
 * button tap goes through typeBtnClick, which marks the button and tells the delegate.
 * layoutSubviews re-frames everything from each button's tag, which is its index in the list. The
 * more button only emits a request, and whoever listens pushes the editor.
 */
#include "content/home/KTHomeSliderView.h"

#include "content/home/KTHomeSliderButton.h"
#include "content/shared/KTSliderBar.h"
#include "platform/core/time/Guard.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/ViewController.h"

#include <QVariantMap>

namespace {
// Width of the more button, which also takes this much off the strip's right side.
constexpr double kMoreWidth = 44;
}

KTHomeSliderView::KTHomeSliderView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    setBackgroundColor(Qt::white);

    // The strip stops short of the more button so that the two never overlap.
    scrollView_ = KTSliderBar::makeStrip(QRectF(0, 0, frame.width() - kMoreWidth, frame.height()));
    addSubview(scrollView_);

    auto* more = new kit::Button(kit::Button::Type::Custom);
    more->setImage(kit::Image::named("home_slider_more"));
    more->setFrame(QRectF(0, 0, kMoreWidth, kMoreWidth));
    more->setCenter(QPointF(frame.width() - kMoreWidth / 2, frame.height() / 2));
    more->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { moreBtnClick(); });
    addSubview(more);
    moreBtn_ = more;
}

QList<KTHomeSliderButton*> KTHomeSliderView::selectTypes() const { return KTSliderBar::alive(selectTypes_); }

// Four buttons share the strip's width. Example: a 375-point bar gives (375 - 44) / 4 = 82.75 per
// button.
double KTHomeSliderView::buttonWidth() const { return (frame().width() - kMoreWidth) / 4; }

KTHomeSliderButton* KTHomeSliderView::makeButton(const QString& title, int type, int tag)
{
    auto* b = new KTHomeSliderButton;
    b->setTitle(title);
    b->setBtnType(type);
    b->setTag(tag);
    // The tag is the button's index, so button i starts at i times the width; layoutSubviews uses
    // the same rule.
    b->setFrame(QRectF(tag * buttonWidth(), 0, buttonWidth(), frame().height()));
    b->addAction(this, kit::Control::TouchUpInside, kit::guard(b, [this, b](kit::Control*) { typeBtnClick(b); }));
    return b;
}

void KTHomeSliderView::markSelected(KTHomeSliderButton* button)
{
    // Only one button is selected at a time: the previous one is cleared unless it is this same
    // button.
    if (selectBtn_ && selectBtn_ != button)
        selectBtn_->setSelected(false);
    button->setSelected(true);
    selectBtn_ = button;
}

void KTHomeSliderView::setTypes(const QVariantList& types)
{
    types_ = types;
    selectTypes_.clear();
    // The buttons of the last build go; the selected one is remembered by
    // its type only.
    const bool hadSelection = selectBtn_ != nullptr;
    const int selectedType = hadSelection ? selectBtn_->btnType() : 0;
    KTSliderBar::clearStrip(scrollView_);
    selectBtn_ = nullptr;

    // The strip scrolls over the full row of buttons; for example, 6 channels at 82.75 give 496.5
    // points.
    scrollView_->setContentSize(QSizeF(types.size() * buttonWidth(), 0));

    KTHomeSliderButton* kept = nullptr;
    KTHomeSliderButton* first = nullptr;
    for (int i = 0; i < types.size(); ++i) {
        // An entry that is not a channel map shows as an empty channel
        // rather than failing the whole bar.
        const QVariantMap entry = types.at(i).toMap();
        auto* b = makeButton(entry.value("title").toString(), entry.value("type").toString().toInt(), i);
        scrollView_->addSubview(b);
        selectTypes_.append(b);
        if (!first)
            first = b;
        // Only the first button with the old type is kept, so with duplicate types the earliest
        // one is selected. Example: old type 3 and new types [1, 3, 3] keep the button at index 1
        // selected.
        if (hadSelection && !kept && b->btnType() == selectedType) {
            // Still shown: stays selected, and the delegate is not told again.
            markSelected(b);
            kept = b;
        }
    }
    // With no match the first button is selected and reported; an empty list leaves the bar with
    // no selection and makes no delegate call.
    if (!kept && first) {
        markSelected(first);
        typeBtnClick(first);
    }
    setNeedsLayout();
}

void KTHomeSliderView::typeBtnClick(KTHomeSliderButton* button)
{
    if (!button)
        return;
    markSelected(button);
    // The delegate gets the channel's type and its index in the list.
    if (auto* d = delegate_.get())
        d->homeSliderViewDidSelectItemTypeAtIndex(this, button->btnType(), button->tag());
}

void KTHomeSliderView::moreBtnClick()
{
    // The screen that shows the bar: the first view controller up the view
    // chain; a bar outside any screen opens nothing.
    kit::ViewController* owner = nullptr;
    for (QWidget* w = this; w && !owner; w = w->parentWidget())
        if (auto* v = qobject_cast<kit::View*>(w))
            owner = v->viewController();
    if (!owner || !owner->navigationController())
        return;
    // Carries types_, the list last given to setTypes.
    emit channelEditorRequested(types_);
}

void KTHomeSliderView::layoutSubviews()
{
    scrollView_->setFrame(QRectF(0, 0, frame().width() - kMoreWidth, frame().height()));
    moreBtn_->setCenter(QPointF(frame().width() - kMoreWidth / 2, frame().height() / 2));
    // Buttons are re-framed from their tags, so a resize keeps makeButton's order and width rule.
    for (auto* b : selectTypes())
        b->setFrame(QRectF(b->tag() * buttonWidth(), 0, buttonWidth(), frame().height()));
}
