#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "account/menu/KTSliderModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

namespace kit {
class TableView;
}


// A row of the side menu: the icon (in its own colours) and the title in
// white over the menu's background picture.
class KTSliderCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* ReuseIdentifier = "sliderCell";

    explicit KTSliderCell(QWidget* parent = nullptr);

    // A cell waiting for reuse in the table, or a new one.
    static KTSliderCell* reuseTableViewCell(kit::TableView* tableView);

    KTSliderModel model() const { return model_; }
    void setModel(const KTSliderModel& model);

    kit::ImageView* iconImageView() const { return iconImageView_; }
    kit::Label* titleLabel() const { return titleLabel_; }

protected:
    void layoutSubviews() override;

private:
    KTSliderModel model_;
    QPointer<kit::ImageView> iconImageView_;
    QPointer<kit::Label> titleLabel_;
};
