#pragma once

#include "platform/ui/controls/Label.h"

#include "content/data/zhongjinModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

// A row of a quote list, on black: name, latest price, change, change in
// percent (of the latest price) and volume. The change and the percentage
// are red when the price rose, otherwise green. A price the service did
// not give shows "--" (in white) instead of figures worked out from it.
class zhongjinTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit zhongjinTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);

    zhongjinModel hangqing() const { return hangqing_; }
    void setHangqing(const zhongjinModel& quote);

    kit::Label* label1() const { return label1_; }
    kit::Label* label2() const { return label2_; }
    kit::Label* label3() const { return label3_; }
    kit::Label* label4() const { return label4_; }
    kit::Label* label5() const { return label5_; }

    // The texts and colour of a quote's price, change and percentage.
    struct Figures {
        QString price;
        QString change;
        QString percent;
        QColor colour; // of the change and the percentage
    };
    static Figures figures(const zhongjinModel& quote);

protected:
    void layoutSubviews() override;

private:
    zhongjinModel hangqing_;
    QPointer<kit::Label> label1_, label2_, label3_, label4_, label5_;
};
