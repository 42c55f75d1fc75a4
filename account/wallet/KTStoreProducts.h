#pragma once

#include <QList>
#include <QString>
#include <optional>

// The application's store products and what each is worth: the wallet's three
// diamond packs, in row order, and the top-up of the money balance. The
// wallet shows the packs from here and the purchase coordinator credits from
// here, so the two never disagree.
class KTStoreProducts {
public:
    struct Product {
        QString productId;
        QString diamonds; // the pack's diamond count as text; empty for the top-up
        QString price;    // yuan, as text
        QString explain;  // the pack's extra line; empty for none
    };

    static constexpr const char* kBalanceProduct = "com.quillon.balance";
    // The yuan a top-up adds to the money balance.
    static constexpr const char* kBalanceAmount = "98";

    // The diamond packs, in the wallet's row order.
    static const QList<Product>& packs();
    // Any product of the application (a pack or the top-up); nothing for a
    // product it does not sell.
    static std::optional<Product> product(const QString& productId);
    static bool isBalance(const QString& productId) { return productId == QLatin1String(kBalanceProduct); }
};
