/*
 * A tab bar that draws its own items into slots computed by tabButtonFrame, and on layout only
 * centres the plus button. Item images and titles keep the base bar's vertical placement and shift
 * sideways into the new slots.
 */
#include "common/widgets/JXTabBar.h"

#include "platform/ui/graphics/Screen.h"

#include "platform/ui/view/TabBarItem.h"

#include <QPainter>

JXTabBar::JXTabBar(const QRectF& frame, QWidget* parent) : kit::TabBar(parent)
{
    setFrame(frame);
}

QRectF JXTabBar::tabButtonFrame(int k) const
{
    const int n = int(items().size());
    // Uses the screen width, not the bar's: with 4 items on a 375-wide screen each slot is 75
    // wide, at x 0, 75, 225 and 300, which leaves 150 to 225 for the plus button.
    const double b = kit::Screen::mainSize().width() / (n + 1);
    const QRectF base = itemRect(k);
    return QRectF(k < 2 ? k * b : (k + 1) * b, base.y(), b, base.height());
}

void JXTabBar::layoutSubviews() { setupPlusButton(); }

void JXTabBar::setupPlusButton()
{
    if (!plusButton_)
        return;
    const QSizeF size = plusButton_->currentBackgroundImage().size();
    QRectF f(QPointF(0, 0), size);
    f.moveCenter(QPointF(bounds().width() / 2, bounds().height() / 2));
    plusButton_->setFrame(f);
}

void JXTabBar::plusBtnClick()
{
    if (auto* d = delegate_.get())
        d->tabBarPlusButtonClicked(this);
}

void JXTabBar::draw(QPainter& p)
{
    p.fillRect(bounds(), barTintColor());
    for (int k = 0; k < items().size(); ++k) {
        const QRectF slot = tabButtonFrame(k);
        const QRectF image = imageRect(k).translated(slot.x() - itemRect(k).x(), 0);
        const QImage picture = imageForItem(k);
        if (!picture.isNull())
            p.drawImage(image, picture);
        const QRectF title = titleRect(k).translated(slot.x() - itemRect(k).x(), 0);
        p.setPen(titleColorForItem(k));
        p.setFont(titleFont());
        p.drawText(title, Qt::AlignCenter, items()[k] ? items()[k]->title() : QString());
    }
}
