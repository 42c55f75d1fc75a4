#pragma once

#include "demo/DemoSteps.h"

// The demo's walk through the wallet (VELTORA_DEMO_WALLET = a folder for its
// pictures), for a signed-in user in the demo's room: it opens the gift
// panel, taps the balance button (the wallet comes up), buys the 588 pack
// through the store's sheet, opens the records and shows the wallet again
// with the new balance, saving wallet.png, store-sheet.png and
// wallet-after.png on the way.
namespace DemoWallet {
// Signs in the stand-in's sample user (13800000001) and stores the account.
void signInSampleUser();
// The walk's steps, each waiting for what the one before opened.
QList<DemoSteps::Step> steps(const QString& folder);
}
