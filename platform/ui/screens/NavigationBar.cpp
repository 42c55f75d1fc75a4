/*
 * Draws a top bar and shows one navigation item in it: a left view or back button, a right view,
 * and a centred title view or title label. showItem stores the item, back title and back action,
 * and follows the item's changed signal. Each rebuild deletes the buttons the bar made itself,
 * detaches the item's own views and adds the current ones. A single shared appearance instance
 * supplies colours and fonts for the bar and its buttons.
 */
#include "platform/ui/screens/NavigationBar.h"

#include "platform/core/time/Guard.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"

#include <QPainter>

namespace kit {

NavigationBar::Appearance& NavigationBar::appearance()
{
    // All bars share this one instance. The constructor copies from it, so changes reach only bars
    // made later, while makeTitleButton reads it afresh on each rebuild.
    static Appearance a;
    return a;
}

NavigationBar::NavigationBar(QWidget* parent)
    : View(parent)
{
    const Appearance& a = appearance();
    background_ = a.backgroundImage;
    barTint_ = a.barTintColor;
    // An invalid appearance tint leaves the view's own tint colour as it is.
    if (a.tintColor.isValid())
        setTintColor(a.tintColor);
    titleColor_ = a.titleColor;
    // An appearance font with no family name counts as unset, both here and for item fonts.
    titleFont_ = a.titleFont.family().isEmpty() ? Font::bold(17) : a.titleFont;
    titleLabel_ = new Label;
    titleLabel_->setTextAlignment(Qt::AlignHCenter);
    titleLabel_->setFont(titleFont_);
    titleLabel_->setTextColor(titleColor_);
    addSubview(titleLabel_);
    setFrame(QRectF(0, 0, Screen::mainSize().width(), kHeight));
}

void NavigationBar::setBackgroundImage(const Image& image)
{
    background_ = image;
    update();
}

void NavigationBar::setBarTintColor(const QColor& color)
{
    barTint_ = color;
    update();
}

void NavigationBar::setTitleColor(const QColor& color)
{
    titleColor_ = color;
    titleLabel_->setTextColor(color);
}

void NavigationBar::showItem(NavigationItem* item, const QString& backTitle, std::function<void()> back)
{
    // Every connection from the old item to this bar is dropped, so its changes no longer rebuild
    // the bar.
    if (item_)
        disconnect(item_, nullptr, this, nullptr);
    item_ = item;
    backTitle_ = backTitle;
    back_ = std::move(back);
    if (item)
        connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

Button* NavigationBar::makeTitleButton(const QString& title, const Image& image, std::function<void()> action,
                                       bool enabled)
{
    const Appearance& a = appearance();
    auto* b = new Button;
    b->setFont(a.itemFont.family().isEmpty() ? Font::system(17) : a.itemFont);
    QColor normal = a.itemColor.isValid() ? a.itemColor : tintColor();
    b->setTitleColor(normal, Control::Normal);
    // Highlighted falls back to the normal colour at 20% alpha. After sizing to fit, the width is
    // at least 30 and the height is always 44.
    b->setTitleColor(a.itemHighlightedColor.isValid() ? a.itemHighlightedColor : Color::withAlpha(normal, 0.2),
                     Control::Highlighted);
    b->setTitleColor(a.itemDisabledColor, Control::Disabled);
    if (!title.isEmpty())
        b->setTitle(title);
    if (!image.isNull())
        b->setImage(image);
    b->setEnabled(enabled);
    b->sizeToFit();
    b->setSize(QSizeF(std::max(b->frame().width(), 30.0), 44));
    b->addAction(this, Control::TouchUpInside, [action](Control*) {
        if (action)
            action();
    });
    // Recorded so that the next rebuild deletes it.
    made_.append(b);
    return b;
}

QWidget* NavigationBar::viewFor(BarButtonItem* item)
{
    if (!item)
        return nullptr;
    // A custom view is used as it is, and the bar never deletes it; otherwise the bar makes a
    // button that triggers the item through guard.
    if (item->customView())
        return item->customView();
    return makeTitleButton(item->title(), item->image(), guard(item, [item] { item->trigger(); }), item->isEnabled());
}

void NavigationBar::rebuild()
{
    for (auto& w : made_)
        delete w.data();
    made_.clear();
    // Views of items that are no longer shown leave the bar (their item keeps them).
    for (QWidget* w : {left_.data(), right_.data(), titleView_.data()})
        if (w && w->parentWidget() == this) {
            // A view keeps its own hidden setting, so it shows again when its
            // item comes back (after a pop).
            if (auto* v = qobject_cast<View*>(w)) {
                v->removeFromSuperview();
            } else {
                w->hide();
                w->setParent(nullptr);
            }
        }
    left_ = right_ = titleView_ = nullptr;
    NavigationItem* item = item_;
    titleLabel_->setText(item ? item->title() : QString());
    if (item) {
        // The item's own left button replaces the back button; with no back action, or with
        // hidesBackButton set, there is no back button.
        if (item->leftBarButtonItem())
            left_ = viewFor(item->leftBarButtonItem());
        else if (back_ && !item->hidesBackButton()) {
            auto back = back_;
            // An empty back title shows as Back.
            left_ = makeTitleButton(QStringLiteral("‹ ") + (backTitle_.isEmpty() ? QStringLiteral("Back") : backTitle_),
                                    Image(), back, true);
        }
        right_ = viewFor(item->rightBarButtonItem());
        titleView_ = item->titleView();
    }
    for (QWidget* w : {left_.data(), right_.data(), titleView_.data()})
        if (w)
            addSubview(w);
    // The text title is hidden whenever the item has a title view.
    titleLabel_->setViewHidden(titleView_ != nullptr);
    layoutSubviews();
}

void NavigationBar::layoutSubviews()
{
    // Content sits below kStatusHeight, and every view is centred vertically in the remaining
    // height.
    const double top = kStatusHeight, h = bounds().height() - kStatusHeight, w = bounds().width();
    auto frameOf = [](QWidget* v) {
        auto* kv = qobject_cast<View*>(v);
        return kv ? kv->frame().size() : QSizeF(v->size());
    };
    auto place = [](QWidget* v, const QRectF& r) {
        if (auto* kv = qobject_cast<View*>(v))
            kv->setFrame(r);
        else
            v->setGeometry(r.toRect());
    };
    double leftEdge = 0, rightEdge = w;
    if (left_) {
        QSizeF s = frameOf(left_);
        place(left_, QRectF(12, top + (h - s.height()) / 2, s.width(), s.height()));
        leftEdge = 12 + s.width();
    }
    if (right_) {
        QSizeF s = frameOf(right_);
        place(right_, QRectF(w - 12 - s.width(), top + (h - s.height()) / 2, s.width(), s.height()));
        rightEdge = w - 12 - s.width();
    }
    // The title label gets the same inset on both sides so it stays centred. Example: with width
    // 375, a 60-wide left button (edge 72) and a 40-wide right one (edge 323, 52 from the right)
    // give side 80 and a 215-wide label.
    double side = std::max(leftEdge, w - rightEdge) + 8;
    if (titleView_) {
        QSizeF s = frameOf(titleView_);
        // A title view is centred on the whole width, regardless of the side buttons.
        place(titleView_, QRectF((w - s.width()) / 2, top + (h - s.height()) / 2, s.width(), s.height()));
    }
    titleLabel_->setFrame(QRectF(side, top, std::max(0.0, w - 2 * side), h));
}

void NavigationBar::draw(QPainter& p)
{
    if (!background_.isNull())
        background_.draw(p, bounds());
    else
        p.fillRect(bounds(), barTint_);
    // A half-point line runs along the bottom edge, over either the image or the tint.
    p.fillRect(QRectF(0, bounds().height() - 0.5, bounds().width(), 0.5), QColor(0, 0, 0, 60));
}

} // namespace kit
