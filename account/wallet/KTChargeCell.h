/*
 * Declares the payment-method row of the recharge screen. Its views are made lazily, and it stores
 * whether it is the chosen row and an integer type that KTChargeController sets to the row index.
 */
#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

// A payment-method row of the recharge screen: the method's picture, its
// title and the selection mark.
class KTChargeCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit KTChargeCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);

    QString iconImageName() const { return iconImageName_; }
    void setIconImageName(const QString& name);
    QString title() const { return title_; }
    void setTitle(const QString& title);
    // Despite the name, this flag marks the row currently chosen, whichever method it shows.
    bool isAlipay() const { return isAlipay_; }
    void setIsAlipay(bool selected);
    // KTChargeController sets this to the row index; its suerClick only pays when the chosen row's
    // type is 0.
    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    kit::ImageView* payImageView();
    kit::Label* titleLabel();
    kit::ImageView* selectImageV();

protected:
    void layoutSubviews() override;

private:
    QString iconImageName_;
    QString title_;
    bool isAlipay_ = false;
    int type_ = 0;
    QPointer<kit::ImageView> payImageView_;
    QPointer<kit::Label> titleLabel_;
    QPointer<kit::ImageView> selectImageV_;
};
