#pragma once

#include <QtGlobal>

namespace standin {

class ApiServer;
class Ledger;
class SampleData;

// The routes of the room's gift panel: the account's balances and buying
// diamonds from the money balance. Every reply is the envelope
// {"code": ..., "result": ...}; a missing, unknown or expired token is
// answered with kCodeBadToken, a purchase a rule refuses (no positive whole
// number of diamonds, not enough money) with kCodeRefused.
//
// Diamonds are the sample data's own; the money balance (yuan) is kept here
// per account in the ledger, starting from the account's "balance" field.
class GiftApi {
public:
    static constexpr const char* kBalancePath = "Api/User/getbalance";
    static constexpr const char* kBuyWithMoneyPath = "Api/User/moneyBydiamond";
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;
    // Diamonds per yuan, as the store's products price them (36 for 6).
    static constexpr int kDiamondsPerYuan = 6;

    // What `diamonds` cost bought at once from the money balance, in cents,
    // any part of a cent charged in full. Each purchase is charged what the
    // account's purchases so far cost together less what the ones before it
    // were charged (Ledger::payForDiamonds), so any lots making one total
    // cost this for it, to the cent.
    static qint64 costInCents(qint64 diamonds);

    static void install(ApiServer& server, SampleData& data, Ledger& ledger);
};

} // namespace standin
