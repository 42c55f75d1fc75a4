#pragma once

namespace standin {

class ApiServer;
class Ledger;
class SampleData;

// The wallet's routes: crediting a store purchase of diamonds
// ("Api/User/Buydiamond", the pack's diamond count), a store top-up of the
// money balance ("Api/User/BuyBalance", yuan), and the account's records
// ("Api/User/accountdetail", newest first, kPageSize to a page; "page"
// counts from 1, no page is page 1). Replies are the envelope; a missing,
// unknown or expired token gets kCodeBadToken, what a rule refuses (a count
// that is not one of the packs, an amount that is not a top-up) kCodeRefused.
class WalletApi {
public:
    static constexpr const char* kBuyDiamondPath = "Api/User/Buydiamond";
    static constexpr const char* kBuyBalancePath = "Api/User/BuyBalance";
    static constexpr const char* kDetailPath = "Api/User/accountdetail";
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;
    static constexpr int kPageSize = 10;

    static void install(ApiServer& server, SampleData& data, Ledger& ledger);
};

} // namespace standin
