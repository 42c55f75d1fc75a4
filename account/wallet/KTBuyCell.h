/*
 * Declares the diamond pack row. type_ is a plain int that the owner sets and reads back; the
 * wallet stores the row index in it. The delegate is held through kit::WeakDelegate. Each subview
 * pointer stays null until its accessor first runs.
 */
#pragma once

#include "account/wallet/KTBuyCellDelegate.h"
#include "account/wallet/KTBuyModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QPointer>

// A diamond pack row of the wallet: the diamond picture, the count, the
// extra line (hidden when empty) and the price button "¥ n".
class KTBuyCell : public kit::TableViewCell {
    Q_OBJECT
public:
    // The default reuse identifier is the same "cell" that the wallet dequeues.
    explicit KTBuyCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);

    KTBuyModel buyModel() const { return buyModel_; }
    void setBuyModel(const KTBuyModel& model);
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    KTBuyCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KTBuyCellDelegate* delegate) { delegate_.set(delegate); }

    kit::ImageView* imageDiamon();
    kit::Label* countLabel();
    kit::Label* explainLabel();
    kit::Button* priceButton();

    void priceClick(kit::Button* button);

protected:
    void layoutSubviews() override;

private:
    KTBuyModel buyModel_;
    int type_ = 0;
    kit::WeakDelegate<KTBuyCellDelegate> delegate_;
    QPointer<kit::ImageView> imageDiamon_;
    QPointer<kit::Label> countLabel_;
    QPointer<kit::Label> explainLabel_;
    QPointer<kit::Button> priceButton_;
};
