/*
 * Builds a room tile whose picture and title label are made on first access, added to the content
 * view once, and then laid out from the cell's bounds. setModel stores the room and fills both
 * views. The picture and caption offsets come from virtual methods, so the left-column subclass
 * can shift them.
 */
#include "content/home/KTHomeBaseCell.h"

#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

#include <QUrl>

KTHomeBaseCell::KTHomeBaseCell(const QString& reuseIdentifier, QWidget* parent)
    : kit::CollectionViewCell(reuseIdentifier, parent)
{
    // Calling both getters here creates and adds the subviews at construction, so layout and
    // setModel always find them.
    iconImageView();
    titleLabel();
}

kit::ImageView* KTHomeBaseCell::iconImageView()
{
    if (!iconImageView_) {
        iconImageView_ = new kit::ImageView;
        contentView()->addSubview(iconImageView_);
    }
    return iconImageView_;
}

kit::Label* KTHomeBaseCell::titleLabel()
{
    if (!titleLabel_) {
        auto* label = new kit::Label;
        label->setBackgroundColor(Qt::white);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setTextColor(Qt::lightGray);
        label->setFont(kit::Font::bold(16));
        contentView()->addSubview(label);
        titleLabel_ = label;
    }
    return titleLabel_;
}

void KTHomeBaseCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const QSizeF size = bounds().size();
    // The picture leaves 25 points at the bottom for the caption: on a 170 by 150 tile it is 162.5
    // wide and 125 high, and the caption starts at y 125 and is 152.5 wide.
    const QRectF picture(pictureX(), 0, size.width() - 7.5, size.height() - 25);
    iconImageView()->setFrame(picture);
    titleLabel()->setFrame(QRectF(captionX(), picture.bottom(), size.width() - 17.5, 25));
}

void KTHomeBaseCell::setModel(const KTPlayModel& model)
{
    model_ = model;
    // The title is the server's text: shown as it stands, never as markup.
    titleLabel()->setText(model.roomtitle);
    // The image named "temp" is passed as the placeholder while the picture at headimage loads.
    kit::ImageViewLoading::setImage(iconImageView(), QUrl(model.headimage), QStringLiteral("temp"));
}
