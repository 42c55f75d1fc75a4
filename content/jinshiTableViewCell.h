#pragma once

#include "content/jinshi.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

namespace kit {
class ImageView;
class Label;
class View;
}

// A row of the news feed: the post's picture on the left, its title,
// excerpt, date and source on the right, a faint line along the bottom.
class jinshiTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "jinshi";
    static constexpr double kHeight = 110;

    explicit jinshiTableViewCell(const QString& reuseIdentifier = QLatin1String(kIdentifier),
                                 QWidget* parent = nullptr);

    std::shared_ptr<jinshi> getJinshi() const { return jinshi_; }
    void setJinshi(std::shared_ptr<jinshi> post);

    kit::ImageView* pictureView() const { return picture_; }
    kit::Label* titleLabel() const { return title_; }
    kit::Label* excerptLabel() const { return excerpt_; }
    kit::Label* dateLabel() const { return date_; }
    kit::Label* sourceLabel() const { return source_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<jinshi> jinshi_;
    kit::ImageView* picture_;
    kit::Label* title_;
    kit::Label* excerpt_;
    kit::Label* date_;
    kit::Label* source_;
    kit::View* line_;
};
