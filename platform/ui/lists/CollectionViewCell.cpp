/*
 * A cell whose content view always fills its bounds; reuse clears only the selection flag.
 */
#include "platform/ui/lists/CollectionViewCell.h"

namespace kit {

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : View(parent), reuseIdentifier_(reuseIdentifier)
{
    content_ = new View(this);
}

void CollectionViewCell::prepareForReuse() { selected_ = false; }

void CollectionViewCell::layoutSubviews() { content_->setFrame(bounds()); }

} // namespace kit
