/*
 * Setters for a tab bar item's title, images and title colours; each stores the value and then
 * emits changed(), even when the value is the same, so anything listening redraws after every set.
 */
#include "platform/ui/view/TabBarItem.h"

namespace kit {

TabBarItem::TabBarItem(QObject* parent)
    : QObject(parent)
{
}

void TabBarItem::setTitle(const QString& title)
{
    title_ = title;
    emit changed();
}

void TabBarItem::setImage(const Image& image)
{
    image_ = image;
    emit changed();
}

void TabBarItem::setSelectedImage(const Image& image)
{
    selectedImage_ = image;
    emit changed();
}

void TabBarItem::setTitleColor(const QColor& color)
{
    titleColor_ = color;
    emit changed();
}

void TabBarItem::setSelectedTitleColor(const QColor& color)
{
    selectedTitleColor_ = color;
    emit changed();
}

} // namespace kit
