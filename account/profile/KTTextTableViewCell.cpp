/*
 * Builds two grey labels of the same style in the cell's content view and fills them from a
 * KTShuju item; no frames are set here, so their layout comes from elsewhere.
 */
#include "account/profile/KTTextTableViewCell.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"

KTTextTableViewCell::KTTextTableViewCell(const QRectF& frame, QWidget* parent) : kit::TableViewCell(QString(), parent)
{
    setFrame(frame);
    auto make = [this] {
        auto* l = new kit::Label;
        l->setTextColor(QColor(Qt::gray));
        l->setFont(kit::Font::system(10));
        l->setNumberOfLines(0);
        contentView()->addSubview(l);
        return l;
    };
    time_ = make();
    text_ = make();
}

void KTTextTableViewCell::setShuju(const KTShuju& shuju)
{
    // The item's leiXing is not shown.
    time_->setText(shuju.time);
    text_->setText(shuju.text);
}
