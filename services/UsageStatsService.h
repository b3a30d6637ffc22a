#pragma once

#include "core/RodaLogger.h"

#include "async/Error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

// Fetches the signed-in user's usage totals from the service ("asrApiKey"). Keeps nothing
// between calls; every failure reaches the caller as ServiceError, and a cancelled call with the
// cancellation it ended with (isCancelledCall()). Call and await on the main thread; overlapping
// calls are the caller's to prevent.
class UsageStatsService
{
public:
    struct Stats
    {
        qint64 totalSessions = 0;
        qint64 totalWords = 0;      // 0 when the service gave none
        qint64 totalCharacters = 0; // 0 when the service gave none
        double totalDurationSeconds = 0;
        std::optional<QDateTime> updatedAt; // UTC

        friend bool operator==(const Stats &, const Stats &) = default;
    };

    class ServiceError : public async::Error
    {
    public:
        enum class Kind {
            NotAuthenticated, // never raised here; callers use it for a missing session
            Unauthorized,     // business code 401 or 403
            InvalidResponse,  // any other failure
            NotSupported,     // business code 404: the service keeps no totals, count them from the history
        };

        explicit ServiceError(Kind kind);
        ~ServiceError() override;

        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    static inline const QString statsPath = QStringLiteral("/agent-asr/usage/stats");

    // The logger is shared with the usage dashboard ("usage.dashboard").
    explicit UsageStatsService(RodaLogger logger);

    QCoro::Task<Stats> fetchStats() const;

private:
    RodaLogger m_logger;
};
