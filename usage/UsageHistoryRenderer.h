#pragma once

#include "usage/UsageHistoryEntry.h"
#include "usage/UsageHistoryPresentation.h"

#include "core/AppLanguage.h"
#include "core/RodaLogger.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

// Turns the history into the rows of the dashboard's list, one row per entry in the order given.
// A row is built again only when its entry changed since the previous pass (by a fingerprint of
// everything the row shows) or the application language changed; an unchanged entry keeps its
// row, and only its relative time is worded again against the pass's clock, so a list shown for
// an hour does not keep saying "now". Main thread.
class UsageHistoryRenderer
{
public:
    explicit UsageHistoryRenderer(RodaLogger logger);

    // The rows for `entries`, each new row worded against `now`. Replaces the cache and the index
    // and logs one line.
    QList<UsageHistoryPresentation> renderHistory(const QList<UsageHistoryEntry> &entries, const QDateTime &now);
    // The position of each entry id in the last pass (the later one for a repeated id).
    const QHash<QUuid, qsizetype> &historyIndexByID() const { return m_indexByID; }

    static UsageHistoryPresentation makeHistoryPresentation(const UsageHistoryEntry &entry, const QDateTime &now);
    static QString historyMeta(const UsageHistoryEntry &entry);
    // Over everything a row shows except the id and full text; stable within one run only.
    static size_t historyFingerprint(const UsageHistoryEntry &entry);

private:
    struct CacheEntry
    {
        size_t fingerprint = 0;
        AppLanguage language = AppLanguage::zhHans;
        UsageHistoryPresentation presentation;
    };

    void logRenderedHistory(const QList<UsageHistoryPresentation> &rows) const;

    const RodaLogger m_logger;
    QHash<QUuid, CacheEntry> m_cache;
    QHash<QUuid, qsizetype> m_indexByID;
};
