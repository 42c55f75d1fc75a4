#pragma once

#include "content/huangjinModel.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace kit {
class ImageView;
class Label;
class View;
}

// A post row for a first-page post: as the news feed's row, with the
// post's snapshot text in place of the excerpt and a narrower date.
// Nothing makes one yet.
class huangjinTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit huangjinTableViewCell(const QString& reuseIdentifier = QStringLiteral("huangjin"),
                                   QWidget* parent = nullptr);

    std::shared_ptr<huangjinModel> huangjin() const { return huangjin_; }
    void setHuangjin(std::shared_ptr<huangjinModel> post);

    kit::ImageView* pictureView() const { return picture_; }
    kit::Label* titleLabel() const { return title_; }
    kit::Label* snapshotsLabel() const { return snapshots_; }
    kit::Label* dateLabel() const { return date_; }
    kit::Label* sourceLabel() const { return source_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<huangjinModel> huangjin_;
    kit::ImageView* picture_;
    kit::Label* title_;
    kit::Label* snapshots_;
    kit::Label* date_;
    kit::Label* source_;
    kit::View* line_;
};
