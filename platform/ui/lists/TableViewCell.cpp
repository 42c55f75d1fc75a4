/*
 * A table row that lays a content view over its whole bounds, puts an optional text label inside
 * it, and paints its own selection tint and bottom separator. The setters only store a flag and
 * repaint, and draw reads the flags. prepareForReuse resets the label text and both states through
 * those same setters.
 */
#include "platform/ui/lists/TableViewCell.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"

#include <QPainter>

namespace kit {

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : View(parent), reuseIdentifier_(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
    content_ = new View(this);
}

Label* TableViewCell::textLabel()
{
    // The label is made on the first call, and layoutSubviews runs at once so it gets its inset
    // frame without waiting for a resize.
    if (!textLabel_) {
        textLabel_ = new Label(content_);
        textLabel_->setFont(Font::system(17));
        layoutSubviews();
    }
    return textLabel_;
}

void TableViewCell::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    update();
}

void TableViewCell::prepareForReuse()
{
    if (textLabel_)
        textLabel_->setText({});
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::setShowsSeparator(bool on)
{
    separator_ = on;
    update();
}

void TableViewCell::layoutSubviews()
{
    content_->setFrame(bounds());
    // The label is inset 15 on each side, with its width clamped at 0 for cells narrower than 30.
    if (textLabel_)
        textLabel_->setFrame(QRectF(15, 0, std::max(0.0, bounds().width() - 30), bounds().height()));
}

void TableViewCell::draw(QPainter& p)
{
    if ((selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None)
        p.fillRect(bounds(), QColor(217, 217, 217));
    if (separator_)
        p.fillRect(QRectF(15, bounds().height() - 0.5, bounds().width() - 15, 0.5), QColor(200, 199, 204));
}

} // namespace kit
