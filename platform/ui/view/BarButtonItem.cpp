/*
 * Builds a bar item in one of three forms: a custom view that the item deletes when it is
 * destroyed, or a title or an image with a style and an action. The setters emit changed so that a
 * bar can redraw the item. trigger runs the action only while the item is enabled.
 */
#include "platform/ui/view/BarButtonItem.h"

#include "platform/ui/view/View.h"

namespace kit {

BarButtonItem::BarButtonItem(View* customView, QObject* parent)
    : QObject(parent)
    , customView_(customView)
{
}

BarButtonItem::BarButtonItem(const QString& title, Style style, Action action, QObject* parent)
    : QObject(parent)
    , title_(title)
    , style_(style)
    , action_(std::move(action))
{
}

BarButtonItem::BarButtonItem(const Image& image, Style style, Action action, QObject* parent)
    : QObject(parent)
    , image_(image)
    , style_(style)
    , action_(std::move(action))
{
}

BarButtonItem::~BarButtonItem() { delete customView_.data(); }

void BarButtonItem::setTitle(const QString& title)
{
    title_ = title;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
    emit changed();
}

void BarButtonItem::trigger()
{
    if (enabled_ && action_) {
        // The action runs from a copy, so it stays alive even if the call replaces the action or
        // destroys this item.
        auto fn = action_;
        fn();
    }
}

} // namespace kit
