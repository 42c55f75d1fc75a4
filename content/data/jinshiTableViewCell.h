#pragma once

#include "content/data/KTPostRowCell.h"
#include "content/data/jinshi.h"

#include <memory>

// A row of the news feed: the post's picture on the left, its title,
// excerpt, date and source on the right, a faint line along the bottom.
class jinshiTableViewCell : public KTPostRowCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "jinshi";
    static constexpr double kHeight = 110;

    explicit jinshiTableViewCell(const QString& reuseIdentifier = QLatin1String(kIdentifier),
                                 QWidget* parent = nullptr);

    std::shared_ptr<jinshi> getJinshi() const { return jinshi_; }
    void setJinshi(std::shared_ptr<jinshi> post);

    kit::Label* excerptLabel() const { return postTextLabel(); }

private:
    std::shared_ptr<jinshi> jinshi_;
};
