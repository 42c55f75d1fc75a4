/*
 * Declares a bordered recharge button that stores its diamond count and price as text and shows
 * them through labels made on first access; layoutSubviews stacks them in the two halves of the
 * frame.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

#include <QPointer>

// A recharge option: "n钻石" over "¥price", split by a thin line.
class KTChargeButton : public kit::Button {
    Q_OBJECT
public:
    explicit KTChargeButton(const QRectF& frame = {}, QWidget* parent = nullptr);

    // The getters return the raw text last set, without the "钻石" or "¥" added for display.
    QString diamo() const { return diamo_; }
    void setDiamo(const QString& diamo);
    QString price() const { return price_; }
    void setPrice(const QString& price);

    kit::Label* diamoLabel();
    kit::Label* priceLabel();
    kit::View* lineView();

protected:
    void layoutSubviews() override;

private:
    QString diamo_;
    QString price_;
    QPointer<kit::Label> diamoLabel_;
    QPointer<kit::Label> priceLabel_;
    QPointer<kit::View> lineView_;
};
