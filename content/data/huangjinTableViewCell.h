#pragma once

#include "content/data/KTPostRowCell.h"
#include "content/data/huangjinModel.h"

#include <memory>

// A post row for a first-page post: as the news feed's row, with the
// post's snapshot text in place of the excerpt and a narrower date.
// Nothing makes one yet.
class huangjinTableViewCell : public KTPostRowCell {
    Q_OBJECT
public:
    explicit huangjinTableViewCell(const QString& reuseIdentifier = QStringLiteral("huangjin"),
                                   QWidget* parent = nullptr);

    std::shared_ptr<huangjinModel> huangjin() const { return huangjin_; }
    void setHuangjin(std::shared_ptr<huangjinModel> post);

    kit::Label* snapshotsLabel() const { return postTextLabel(); }

private:
    std::shared_ptr<huangjinModel> huangjin_;
};
