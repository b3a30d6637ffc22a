#include "dashboard/SidebarPoints.h"

namespace sidebarpoints {

std::optional<QString> pointsText(const QList<FissionWallet> &wallets, const QLocale &locale)
{
    for (const FissionWallet &wallet : wallets) {
        if (wallet.wallet.toLower() != QLatin1String("earned"))
            continue;
        if (wallet.balance < 1 && wallet.pendingAmount <= 0)
            return std::nullopt;
        return locale.toString(wallet.balance > 0 ? wallet.balance : wallet.pendingAmount);
    }
    return std::nullopt;
}

} // namespace sidebarpoints
