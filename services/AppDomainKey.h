#pragma once

#include "orv/OrvDomainKey.h"

#include <QList>
#include <QString>

// The base-URL groups of the service's REST API; every call names one of them.
namespace AppDomainKey {
// Speech and agent API: recognition, personas, hot words, history, storage and most others.
inline const OrvDomainKey asrApiKey = QStringLiteral("asrApiKey");
// Point wallets and ledger.
inline const OrvDomainKey assetApiKey = QStringLiteral("assetApiKey");
// Token refresh, profile, user settings, content resources, account deletion.
inline const OrvDomainKey userApiKey = QStringLiteral("userApiKey");
// Verification code, phone sign-in and the OAuth code exchanges.
inline const OrvDomainKey loginApiKey = QStringLiteral("loginApiKey");

inline const QList<OrvDomainKey> all = {asrApiKey, assetApiKey, userApiKey, loginApiKey};
} // namespace AppDomainKey
