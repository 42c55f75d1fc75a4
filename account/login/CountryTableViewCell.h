#pragma once

#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

// A row of the country picker: the name on the left, the dialling code on
// the right.
class CountryTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit CountryTableViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    kit::Label* CountryLable() const { return countryLable_; }
    kit::Label* quhaoLable() const { return quhaoLable_; }

protected:
    void layoutSubviews() override;

private:
    QPointer<kit::Label> countryLable_;
    QPointer<kit::Label> quhaoLable_;
};
