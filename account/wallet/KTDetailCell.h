#pragma once

#include "account/wallet/KTDetailModel.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/view/View.h"

#include <QPointer>

// A record row: date and time at the left, what and how in the middle, the
// amount at the right, each on one line.
class KTDetailCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit KTDetailCell(const QString& reuseIdentifier = QStringLiteral("detialCell"), QWidget* parent = nullptr);

    KTDetailModel item() const { return item_; }
    void setItem(const KTDetailModel& item);

    kit::Label* creatLabel();
    kit::Label* ryLabel();
    kit::Label* speciaLabel();
    kit::Label* payLabel();
    kit::Label* preiceLabel();
    kit::View* lineView();

protected:
    void layoutSubviews() override;

private:
    kit::Label* makeLabel(double size, const QColor& color, Qt::Alignment alignment);

    KTDetailModel item_;
    QPointer<kit::Label> creatLabel_;
    QPointer<kit::Label> ryLabel_;
    QPointer<kit::Label> speciaLabel_;
    QPointer<kit::Label> payLabel_;
    QPointer<kit::Label> preiceLabel_;
    QPointer<kit::View> lineView_;
};
