#pragma once

#include "referral/FissionBanner.h"
#include "referral/FissionLedgerEntry.h"
#include "referral/FissionStatus.h"
#include "referral/FissionWallet.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The caller's description of one ledger page.
struct FissionLedgerQuery
{
    std::optional<QString> walletType;
    std::optional<QString> assetType;
    qint64 pageSize = 0;
    std::optional<QString> cursor; // the previous page's nextPageToken; absent for the first page
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
};

// The client of the referral back end: four GET requests through the request layer, answers read
// with the keys as sent. Keeps no state; every error is the request layer's or the networking
// library's, unchanged. Call and await on the main thread; calls may overlap.
class FissionService final
{
public:
    static inline const QString statusPath = QStringLiteral("/agent-asr/app/status");
    static inline const QString bannersPath = QStringLiteral("/agent-asr/app/banners");
    static inline const QString walletsPath = QStringLiteral("/agent-assetmgr/api/v1/wallets");
    static inline const QString ledgersPath = QStringLiteral("/agent-assetmgr/api/v1/ledgers");

    // The status and banner requests ("asrApiKey") send `authorization`, the complete header value
    // ("Bearer " and the access token), in place of the common "Authorization" header.
    QCoro::Task<FissionStatus> fetchStatus(QString authorization) const;
    QCoro::Task<QList<FissionBanner>> fetchBanners(QString authorization) const;
    // The wallet and ledger requests ("assetApiKey") carry the session's common headers.
    QCoro::Task<QList<FissionWallet>> fetchWallets() const;
    QCoro::Task<FissionLedgerResponse> fetchLedger(FissionLedgerQuery query) const;

    // The query parameters of a ledger request: empty texts, a cursor that is empty and a page
    // size below 1 are left out; the time bounds are sent whenever present.
    static QJsonObject ledgerParameters(const FissionLedgerQuery &query);
};
