/*
 * Fills the shared post row from a news-feed post, with its excerpt and a 140-wide date. A null
 * post gives an empty row.
 */
#include "content/data/jinshiTableViewCell.h"

jinshiTableViewCell::jinshiTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : KTPostRowCell(reuseIdentifier, 140, parent)
{
}

void jinshiTableViewCell::setJinshi(std::shared_ptr<jinshi> post)
{
    jinshi_ = std::move(post);
    const jinshi shown = jinshi_ ? *jinshi_ : jinshi();
    showPost(shown.smeta, shown.post_title, shown.post_excerpt, shown.post_date, shown.post_source);
}
