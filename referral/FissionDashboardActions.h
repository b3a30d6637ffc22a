#pragma once

#include "referral/FissionLedgerEntry.h"

#include <QCoroTask>

class FissionStore;

// What the dashboard asks of the referral store.
namespace FissionDashboardActions {

// Status and banners (with `force`) and the wallets, all three at once; returns when all three
// are done. Never throws: the store publishes each outcome.
QCoro::Task<void> refreshFissionData(FissionStore &store, bool force);

// The next ledger page, when `shown` is the last entry loaded, more pages remain and none is
// loading; returns at once. The load runs on while the store exists.
void loadMoreLedgerIfNeeded(FissionStore &store, const FissionLedgerEntry &shown);

// The first ledger page, the list emptied at once; returns at once.
void reloadLedger(FissionStore &store);

} // namespace FissionDashboardActions
