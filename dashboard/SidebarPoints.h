#pragma once

#include "referral/FissionWallet.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The sidebar's points entry: shown while the earned wallet (its name in any letter case) holds
// a point or has points on their way, with its balance, else the points on their way, grouped
// as the locale groups numbers.
namespace sidebarpoints {

std::optional<QString> pointsText(const QList<FissionWallet> &wallets, const QLocale &locale);

} // namespace sidebarpoints
