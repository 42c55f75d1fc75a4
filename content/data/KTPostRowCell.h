#pragma once

#include "platform/ui/lists/TableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
}

// The posts feeds' row: the post's picture on the left, its title, a short
// text, date and source on the right, a faint line along the bottom.
class KTPostRowCell : public kit::TableViewCell {
    Q_OBJECT
public:
    kit::ImageView* pictureView() const { return picture_; }
    kit::Label* titleLabel() const { return title_; }
    kit::Label* dateLabel() const { return date_; }
    kit::Label* sourceLabel() const { return source_; }

protected:
    // `dateWidth` is the date label's width.
    KTPostRowCell(const QString& reuseIdentifier, double dateWidth, QWidget* parent);

    // The label under the title.
    kit::Label* postTextLabel() const { return text_; }
    void showPost(const QString& picture, const QString& title, const QString& text, const QString& date,
                  const QString& source);

    void layoutSubviews() override;

private:
    kit::ImageView* picture_;
    kit::Label* title_;
    kit::Label* text_;
    kit::Label* date_;
    kit::Label* source_;
    kit::View* line_;
};
