#include "usage/UsageDashboardFailures.h"

#include "services/CancelledCall.h"
#include "services/TranscribeHistoryService.h"
#include "services/UsageStatsService.h"

#include "async/Error.h"

const HistoryFailureLines HistoryFailureLines::firstPage{"History fetch skipped: not authenticated", true,
                                                         "History fetch skipped: unauthorized",
                                                         "History fetch skipped: ", "History fetch failed: "};
const HistoryFailureLines HistoryFailureLines::nextPage{"History pagination skipped: not authenticated", true,
                                                        "History pagination skipped: unauthorized",
                                                        "History pagination skipped: ", "History pagination failed: "};
const HistoryFailureLines HistoryFailureLines::deleteOne{"History delete skipped: not authenticated", false,
                                                         "History delete skipped: unauthorized",
                                                         "History delete failed: ", "History delete failed: "};
const HistoryFailureLines HistoryFailureLines::clear{"History clear skipped: not authenticated", false,
                                                     "History clear skipped: unauthorized",
                                                     "History clear failed: ", "History clear failed: "};
const HistoryFailureLines HistoryFailureLines::aggregation{
    "Remote usage aggregation skipped: not authenticated", true, "Remote usage aggregation skipped: unauthorized",
    "Remote usage aggregation skipped: ", "Remote usage aggregation failed: "};

QString describeFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const async::Error &error) {
        return error.localizedDescription();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void logHistoryFailure(const RodaLogger &logger, const HistoryFailureLines &lines, const std::exception_ptr &failure,
                       std::source_location location)
{
    using Kind = TranscribeHistoryService::ServiceError::Kind;
    if (isCancelledCall(failure))
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const TranscribeHistoryService::ServiceError &error) {
        switch (error.kind()) {
        case Kind::NotAuthenticated:
            if (lines.notAuthenticatedAtDebug)
                logger.debug(QString::fromLatin1(lines.notAuthenticated), location);
            else
                logger.error(QString::fromLatin1(lines.notAuthenticated), location);
            return;
        case Kind::Unauthorized:
            logger.error(QString::fromLatin1(lines.unauthorized), location);
            return;
        case Kind::Server:
            logger.error(QString::fromLatin1(lines.serverPrefix) + error.message(), location);
            return;
        case Kind::InvalidResponse:
            break;
        }
    } catch (...) {
    }
    logger.error(QString::fromLatin1(lines.otherPrefix) + describeFailure(failure), location);
}

bool logUsageStatsFailure(const RodaLogger &logger, const std::exception_ptr &failure, std::source_location location)
{
    using Kind = UsageStatsService::ServiceError::Kind;
    if (isCancelledCall(failure))
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const UsageStatsService::ServiceError &error) {
        switch (error.kind()) {
        case Kind::NotAuthenticated:
            logger.debug(QStringLiteral("Usage stats skipped: not authenticated"), location);
            return false;
        case Kind::Unauthorized:
            logger.error(QStringLiteral("Usage stats skipped: unauthorized"), location);
            return false;
        case Kind::NotSupported:
            logger.info(QStringLiteral("Usage stats endpoint not supported, falling back to history aggregation"), location);
            return true;
        case Kind::InvalidResponse:
            break;
        }
    } catch (...) {
    }
    logger.error(QStringLiteral("Usage stats failed: ") + describeFailure(failure), location);
    return false;
}
