/*
 * Holds what a screen shows in its navigation bar and reports every change through changed. It
 * also relays the changed signals of adopted bar button items. A replaced title view, or a
 * replaced item that this object parents, is released through deleteLater.
 */
#include "platform/ui/view/NavigationItem.h"

#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/view/View.h"

namespace kit {

NavigationItem::NavigationItem(QObject* parent)
    : QObject(parent)
{
}

NavigationItem::~NavigationItem() = default;

void NavigationItem::setTitle(const QString& title)
{
    if (title_ == title)
        return;
    title_ = title;
    emit changed();
}

void NavigationItem::setTitleView(View* view)
{
    if (titleView_ == view)
        return;
    View* old = titleView_.release();
    titleView_.reset(view);
    if (old)
        old->deleteLater();
    emit changed();
}

void NavigationItem::adopt(BarButtonItem* item, QPointer<BarButtonItem>& slot)
{
    // Setting the same item again returns early, without a change report.
    if (slot == item)
        return;
    BarButtonItem* old = slot;
    slot = item;
    if (item) {
        if (!item->parent())
            item->setParent(this);
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
    }
    // Only an old item that this navigation item parents is deleted; an item with another owner is
    // left to that owner.
    if (old && old->parent() == this)
        old->deleteLater();
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item) { adopt(item, left_); }
void NavigationItem::setRightBarButtonItem(BarButtonItem* item) { adopt(item, right_); }

} // namespace kit
