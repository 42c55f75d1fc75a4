/*
 * Fills the shared post row from a first-page post, with snapshots as its text and a 60-wide date.
 * A null post shows empty fields.
 */
#include "content/data/huangjinTableViewCell.h"

huangjinTableViewCell::huangjinTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : KTPostRowCell(reuseIdentifier, 60, parent)
{
}

void huangjinTableViewCell::setHuangjin(std::shared_ptr<huangjinModel> post)
{
    huangjin_ = std::move(post);
    const huangjinModel shown = huangjin_ ? *huangjin_ : huangjinModel();
    showPost(shown.smeta, shown.post_title, shown.snapshots, shown.post_date, shown.post_source);
}
