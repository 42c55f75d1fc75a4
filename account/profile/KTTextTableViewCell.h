#pragma once

#include "platform/ui/controls/Label.h"
#include "common/helpers/KTShuju.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>


// A table cell for a time and a text, both grey, 10 points, any number of
// lines. No screen uses it.
class KTTextTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit KTTextTableViewCell(const QRectF& frame = {}, QWidget* parent = nullptr);

    kit::Label* time() const { return time_; }
    kit::Label* text() const { return text_; }
    // Shows the item's time and text; the item itself is not kept.
    void setShuju(const KTShuju& shuju);

private:
    QPointer<kit::Label> time_;
    QPointer<kit::Label> text_;
};
