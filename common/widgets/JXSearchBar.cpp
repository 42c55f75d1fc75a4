/*
 * A text field with an icon on its left. The constructor loads the default icon and records its
 * size once; each layout places the icon box and then puts the field's editor after it.
 */
#include "common/widgets/JXSearchBar.h"

#include "common/helpers/XHImage.h"
#include "platform/ui/controls/ImageView.h"

#include <QLineEdit>

JXSearchBar::JXSearchBar(QWidget* parent) : kit::TextField(parent)
{
    auto* icon = new kit::ImageView;
    icon->setObjectName(QStringLiteral("icon"));
    icon->setContentMode(kit::ImageView::ContentMode::Center);
    addSubview(icon);
    icon_ = icon;
    setIconName(QStringLiteral("personal_pwd"));
    // The box is sized once, from the first picture.
    iconSize_ = icon_->image().isNull() ? QSizeF() : icon_->image().size();
    setClearButtonMode(ClearButtonMode::WhileEditing);
}

void JXSearchBar::setIconName(const QString& name)
{
    icon_->setImage(XHImage::resizedImage(name));
    setNeedsLayout();
}

void JXSearchBar::layoutSubviews()
{
    kit::TextField::layoutSubviews();
    const QSizeF image = iconSize_;
    const double boxWidth = image.width() + 10;
    // Example: a 20×20 icon in a 200×40 bar gives an icon box of (0, 10, 30, 20) and an editor of
    // (30, 0, 170, 40). With no image found, the box is 10 wide and 0 high.
    icon_->setFrame(QRectF(0, (bounds().height() - image.height()) / 2, boxWidth, image.height()));
    editor()->setGeometry(QRectF(boxWidth, 0, qMax(0.0, bounds().width() - boxWidth), bounds().height()).toRect());
}
