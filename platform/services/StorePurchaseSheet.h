#pragma once

#include "platform/services/StoreProduct.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <functional>

namespace kit {



// The store's own confirmation sheet for a payment: over the dimmed screen,
// a panel along the bottom with the product, its price, "购买" and "取消".
// Either button closes the sheet and then runs its handler; the handler runs
// once at most.
class StorePurchaseSheet : public ViewController {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    StorePurchaseSheet(const StorePayment& payment, Handler buy, Handler cancel, QObject* parent = nullptr);

    StorePayment payment() const { return payment_; }
    Button* buyButton() const { return buy_; }
    Button* cancelButton() const { return cancel_; }
    // The sheet on screen now, if any.
    static StorePurchaseSheet* visibleSheet();

    static constexpr double kPanelHeight = 230;

protected:
    void loadView() override;

private:
    void build();
    void choose(bool buy);

    StorePayment payment_;
    Handler onBuy_;
    Handler onCancel_;
    QPointer<Button> buy_;
    QPointer<Button> cancel_;
    bool chosen_ = false;
};

} // namespace kit
