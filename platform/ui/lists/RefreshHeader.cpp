/*
 * Puts a label above a scroll view's content that follows the pull-down distance and runs a
 * refresh action when the user lets go past kHeight. Scroll and frame signals drive follow, which
 * places the header and, while not refreshing, switches between Idle and Pulling. Releasing in
 * Pulling calls beginRefreshing. Starting happens in two steps: beginRefreshing only sets
 * pending_, and startIfOnScreen does the work once the list is visible, retried from the list's
 * Show event. A start adds kHeight to the top inset and slides the header into view; endRefreshing
 * takes the inset back and returns the list to rest.
 */
#include "platform/ui/lists/RefreshHeader.h"

#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/ScrollView.h"

#include <QEvent>
#include <algorithm>

namespace kit {

RefreshHeader* RefreshHeader::install(ScrollView* list, QObject* context, std::function<void()> action)
{
    return list ? new RefreshHeader(list, context, std::move(action)) : nullptr;
}

RefreshHeader::RefreshHeader(ScrollView* list, QObject* context, std::function<void()> action)
    : View(list), list_(list), context_(context), action_(std::move(action))
{
    label_ = new Label(this);
    label_->setFont(Font::system(14));
    label_->setTextColor(QColor(90, 90, 90));
    label_->setTextAlignment(Qt::AlignHCenter);
    label_->setText(QStringLiteral("下拉可以刷新"));
    // Lets a list shorter than its view be pulled down at all.
    list->setAlwaysBounceVertical(true);
    list->installEventFilter(this);
    connect(list, &ScrollView::didScroll, this, [this] { follow(); });
    connect(list, &View::frameChanged, this, [this] { follow(); });
    // revealing_ marks only the slide startIfOnScreen starts; that slide ending, or the user
    // grabbing the list, clears it.
    connect(list, &ScrollView::didEndScrollingAnimation, this, [this] { revealing_ = false; });
    connect(list, &ScrollView::willBeginDragging, this, [this] { revealing_ = false; });
    connect(list, &ScrollView::didEndDragging, this, [this](bool) {
        if (state_ == State::Pulling)
            beginRefreshing();
    });
    follow();
}

double RefreshHeader::pulled() const
{
    // Distance the content sits below its resting offset. Example: top inset 0 and offset.y -60
    // give 60; at rest or scrolled up the value is 0 or negative.
    return list_ ? -(list_->contentOffset().y() + list_->contentInset().top()) : 0;
}

void RefreshHeader::follow()
{
    if (!list_)
        return;
    // Stays right above the content's top edge.
    Animation::performWithoutAnimation([&] {
        // Offset 0 puts the header at -54, just out of sight; a pull of 54 brings its top edge to
        // the list's top.
        setFrame(QRectF(0, -list_->contentOffset().y() - kHeight, list_->frame().width(), kHeight));
        label_->setFrame(QRectF(0, 0, list_->frame().width(), kHeight));
    });
    raise();
    // While refreshing, the alpha and the state stay as startIfOnScreen set them.
    if (state_ == State::Refreshing)
        return;
    const double pull = pulled();
    if (autoAlpha_)
        Animation::performWithoutAnimation([&] { setAlpha(std::clamp(pull / kHeight, 0.0, 1.0)); });
    // Changed only while the user drags, so the state didEndDragging reads is the one from the
    // last drag move and not from the bounce after release.
    if (list_->isDragging())
        setState(pull > kHeight ? State::Pulling : State::Idle);
}

void RefreshHeader::setAutomaticallyChangesAlpha(bool on)
{
    autoAlpha_ = on;
    if (on && state_ != State::Refreshing)
        Animation::performWithoutAnimation([&] { setAlpha(std::clamp(pulled() / kHeight, 0.0, 1.0)); });
}

void RefreshHeader::setState(State s)
{
    // A repeated state leaves the label untouched.
    if (s == state_)
        return;
    state_ = s;
    switch (s) {
    case State::Idle: label_->setText(QStringLiteral("下拉可以刷新")); break;
    case State::Pulling: label_->setText(QStringLiteral("松开立即刷新")); break;
    case State::Refreshing: label_->setText(QStringLiteral("正在刷新数据中...")); break;
    }
}

void RefreshHeader::beginRefreshing()
{
    if (state_ == State::Refreshing)
        return;
    // The request survives while the list is hidden; isRefreshing already reports it as
    // refreshing.
    pending_ = true;
    startIfOnScreen();
}

bool RefreshHeader::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: the list sends events while it is being destroyed,
    // when it can no longer be read as a scroll view.
    if (event->type() == QEvent::Show && pending_ && watched == list_) {
        // Let the showing finish before the list's owner is called.
        Timer::singleShot(0, this, [this] { startIfOnScreen(); });
    }
    return View::eventFilter(watched, event);
}

void RefreshHeader::startIfOnScreen()
{
    // Clearing pending_ first means a second Show or timer call cannot start a second time.
    if (!pending_ || !list_ || !list_->isVisible())
        return;
    pending_ = false;
    setState(State::Refreshing);
    Animation::performWithoutAnimation([&] { setAlpha(1.0); });
    QMarginsF inset = list_->contentInset();
    inset.setTop(inset.top() + kHeight);
    list_->setContentInset(inset);
    // Animated to the new resting offset. Example: top inset 0 becomes 54 and the offset becomes
    // -54, which shows the whole header.
    list_->setContentOffset(QPointF(list_->contentOffset().x(), -inset.top()), true);
    revealing_ = true;
    // Counts starts, including those whose action is skipped because the context is gone.
    ++actions_;
    if (action_ && context_)
        action_();
}

void RefreshHeader::endRefreshing()
{
    // Also cancels a start still waiting for the list to be shown.
    pending_ = false;
    if (state_ != State::Refreshing || !list_)
        return;
    setState(State::Idle);
    QMarginsF inset = list_->contentInset();
    inset.setTop(inset.top() - kHeight);
    list_->setContentInset(inset);
    // Back to rest, also when the data came before the header had slid into
    // view: that slide would otherwise go on and leave it showing.
    const bool sliding = revealing_ && list_->isScrollAnimating();
    revealing_ = false;
    // Scrolls back only if the reveal slide is still running or the content sits above rest, and
    // never under the user's finger. Example: with the inset back to 0, offset -54 is animated to
    // 0.
    if ((sliding || list_->contentOffset().y() < -inset.top()) && !list_->isDragging())
        list_->setContentOffset(QPointF(list_->contentOffset().x(), -inset.top()), true);
    // With the state now Idle, the alpha follows the pull again.
    if (autoAlpha_)
        Animation::performWithoutAnimation([&] { setAlpha(std::clamp(pulled() / kHeight, 0.0, 1.0)); });
}

} // namespace kit
