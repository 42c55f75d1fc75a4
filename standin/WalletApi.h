#pragma once

namespace standin {

class ApiServer;
class Ledger;
class SampleData;
class StoreApi;

// The wallet's routes: crediting a store purchase of diamonds
// ("Api/User/Buydiamond", the pack's diamond count), a store top-up of the
// money balance ("Api/User/BuyBalance", yuan), and the account's records
// ("Api/User/accountdetail", the whole list, newest first).
//
// A credit needs its proof: "transaction_id" and "receipt" (base64 of the
// device's receipt file, as the receipt check takes it). The service checks
// the receipt with the store itself and credits only a transaction the
// receipt lists for the product of that pack (or of the top-up), and only to
// its buyer: the account the payment named (its application username, the
// SHA-256 of "user:" + username, or of "guest:" + token for an account
// without one). The same transaction from any other account is refused. A
// transaction is credited once: reported again by its buyer, it is answered
// as a success with the balance as it stands, and nothing is added.
//
// Replies are the envelope; a missing, unknown or expired token gets
// kCodeBadToken, what a rule refuses (a count that is not one of the packs,
// an amount that is not a top-up, a credit without proof or by another
// account than the buyer) kCodeRefused.
class WalletApi {
public:
    static constexpr const char* kBuyDiamondPath = "Api/User/Buydiamond";
    static constexpr const char* kBuyBalancePath = "Api/User/BuyBalance";
    static constexpr const char* kDetailPath = "Api/User/accountdetail";
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;

    static void install(ApiServer& server, SampleData& data, Ledger& ledger, const StoreApi& store);
};

} // namespace standin
