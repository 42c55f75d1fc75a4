/*
 * Shows a footer label just below a scroll view's content and runs an action when the user scrolls
 * or pulls past the content's end. The constructor gives the list kHeight of extra bottom inset,
 * so the footer can come into view. The list's scroll and frame signals keep the footer placed
 * through follow. beginRefreshing switches the label and calls the action once per start, and
 * endRefreshing restores the label. Between the two, refreshing_ blocks further starts.
 */
#include "platform/ui/lists/LoadMoreFooter.h"

#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/ScrollView.h"

namespace kit {

LoadMoreFooter* LoadMoreFooter::install(ScrollView* list, QObject* context, std::function<void()> action)
{
    // A null list gives no footer; otherwise the footer is built with the list as its parent view.
    return list ? new LoadMoreFooter(list, context, std::move(action)) : nullptr;
}

LoadMoreFooter::LoadMoreFooter(ScrollView* list, QObject* context, std::function<void()> action)
    : View(list), list_(list), context_(context), action_(std::move(action))
{
    label_ = new Label(this);
    label_->setFont(Font::system(14));
    label_->setTextColor(QColor(90, 90, 90));
    label_->setTextAlignment(Qt::AlignHCenter);
    label_->setText(QStringLiteral("点击或上拉加载更多"));
    // The extra inset lets the offset go past the content's end by the footer's height, which
    // atEnd requires.
    QMarginsF inset = list->contentInset();
    inset.setBottom(inset.bottom() + kHeight);
    list->setContentInset(inset);
    connect(list, &ScrollView::didScroll, this, [this] {
        follow();
        // Only scrolls the user drives, by dragging or decelerating, start a load; offset changes
        // made in code only move the footer.
        if (!refreshing_ && list_ && (list_->isDragging() || list_->isDecelerating()) && atEnd())
            beginRefreshing();
    });
    connect(list, &View::frameChanged, this, [this] { follow(); });
    connect(list, &ScrollView::didEndDragging, this, [this](bool) {
        // A list shorter than its view: a pull upwards counts as reaching the end.
        if (!refreshing_ && list_ && list_->contentSize().height() > 0
            && list_->contentSize().height() < list_->frame().height() && list_->contentOffset().y() > 0)
            beginRefreshing();
    });
    follow();
}

bool LoadMoreFooter::atEnd() const
{
    const double content = list_->contentSize().height();
    if (content <= 0)
        return false;
    const double shownBottom = list_->contentOffset().y() + list_->frame().height();
    // Lists shorter than their view never count here; didEndDragging handles them. Example:
    // content 1000, frame 600, kHeight 44 gives true once offset.y >= 443.5, and the 0.5 absorbs
    // fractional offsets.
    return content > list_->frame().height() && shownBottom >= content + kHeight - 0.5;
}

void LoadMoreFooter::follow()
{
    if (!list_)
        return;
    const double content = list_->contentSize().height();
    Animation::performWithoutAnimation([&] {
        // Placed at the content's bottom minus the offset. Example: content 1000 and offset 443.5
        // put it at y 556.5 in a 600-high frame.
        setFrame(QRectF(0, content - list_->contentOffset().y(), list_->frame().width(), kHeight));
        label_->setFrame(bounds());
    });
    // An empty list shows no footer.
    setViewHidden(content <= 0);
    raise();
}

void LoadMoreFooter::beginRefreshing()
{
    if (refreshing_)
        return;
    refreshing_ = true;
    label_->setText(QStringLiteral("正在加载更多的数据..."));
    // Counted per start, even when the action is skipped because the context is gone.
    ++actions_;
    if (action_ && context_)
        action_();
}

void LoadMoreFooter::endRefreshing()
{
    if (!refreshing_)
        return;
    refreshing_ = false;
    label_->setText(QStringLiteral("点击或上拉加载更多"));
}

} // namespace kit
