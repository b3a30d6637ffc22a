#include "referral/FissionDashboardActions.h"

#include "referral/FissionStore.h"

namespace FissionDashboardActions {

QCoro::Task<void> refreshFissionData(FissionStore &store, bool force)
{
    QCoro::Task<void> status = store.refreshStatus(force);
    QCoro::Task<void> banners = store.refreshBanners(force);
    QCoro::Task<void> wallets = store.refreshWallets();
    co_await status;
    co_await banners;
    co_await wallets;
}

void loadMoreLedgerIfNeeded(FissionStore &store, const FissionLedgerEntry &shown)
{
    if (store.isLoadingLedger())
        return;
    if (!store.ledgerNextCursor() || store.ledgerNextCursor()->isEmpty())
        return;
    if (store.ledgerEntries().isEmpty() || store.ledgerEntries().constLast().id != shown.id)
        return;
    // The store's own operation runs to its end when its task is let go.
    store.loadLedger(false);
}

void reloadLedger(FissionStore &store)
{
    store.loadLedger(true);
}

} // namespace FissionDashboardActions
