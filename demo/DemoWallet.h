#pragma once

class AppDelegate;

// The demo's walk through the wallet (VELTORA_DEMO_WALLET = a folder for its
// pictures): it signs in the stand-in's sample user at once, and once the
// demo's room is open it opens the gift panel, taps the balance button (the
// wallet comes up), buys the 588 pack through the store's sheet, and shows
// the wallet again with the new balance, saving wallet.png, store-sheet.png
// and wallet-after.png on the way.
namespace DemoWallet {
// Signs in the stand-in's sample user (13800000001) and stores the account.
void signInSampleUser();
// `after`: seconds the demo spends on other screens first.
void schedule(AppDelegate* delegate, double after = 0);
}
