#pragma once

#include <QString>

// The two amounts of an account: money balance and diamonds.
struct KTBalanceModel {
    QString balance;
    QString diamonds;
};
