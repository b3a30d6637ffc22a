#include "services/UsageStatsService.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppJSONDecoderStrategy.h"
#include "services/AppNetworkService.h"
#include "services/CancelledCall.h"
#include "services/HTTPAPIRequest.h"
#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonObject>

#include <array>

namespace {

using StatsError = UsageStatsService::ServiceError;
// The service has spelled each member in snake_case, camelCase and PascalCase.
using Names = std::array<const char *, 3>;

const QString statsErrorDomain = QStringLiteral("UsageStatsService.ServiceError");

// The first of the names that the object has, also when its value is null: only that one is read.
std::optional<QString> firstPresent(const QJsonObject &object, const Names &names)
{
    for (const char *name : names) {
        if (object.contains(QLatin1String(name)))
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}

std::optional<qint64> optionalInteger(const QJsonObject &object, const Names &names)
{
    const std::optional<QString> name = firstPresent(object, names);
    return name ? JsonMembers::optionalInteger(object, *name) : std::nullopt;
}

OrvJSONCodingError missing(const Names &names, const char *what)
{
    return {OrvJSONCodingError::Kind::KeyNotFound, QStringLiteral("No value for the key \"%1\": %2").arg(names[0], what)};
}

qint64 requiredInteger(const QJsonObject &object, const Names &names)
{
    const std::optional<QString> name = firstPresent(object, names);
    if (!name)
        throw missing(names, "missing integer field");
    return JsonMembers::requiredInteger(object, *name);
}

double requiredNumber(const QJsonObject &object, const Names &names)
{
    const std::optional<QString> name = firstPresent(object, names);
    if (!name)
        throw missing(names, "missing double field");
    return JsonMembers::requiredNumber(object, *name);
}

// Unlike the other members, every present spelling is tried until one holds a date: a null or
// a text that is no internet date-time passes to the next; a value that is no text fails.
std::optional<QDateTime> updatedAt(const QJsonObject &object)
{
    for (const char *name : Names{"updated_at", "updatedAt", "UpdatedAt"}) {
        const std::optional<QString> text = JsonMembers::optionalText(object, QString::fromLatin1(name));
        if (!text)
            continue;
        if (std::optional<QDateTime> moment = parseInternetDateTime(*text, true))
            return moment;
    }
    return std::nullopt;
}

// The "data" of the answer, read member by member.
struct StatsPayload
{
    UsageStatsService::Stats stats;

    static StatsPayload fromJson(const QJsonValue &json)
    {
        const QJsonObject object = JsonMembers::object(json, QStringLiteral("The usage totals"));
        UsageStatsService::Stats stats;
        stats.totalSessions = requiredInteger(object, {"total_sessions", "totalSessions", "TotalSessions"});
        stats.totalWords = optionalInteger(object, {"total_words", "totalWords", "TotalWords"}).value_or(0);
        stats.totalCharacters = optionalInteger(object, {"total_characters", "totalCharacters", "TotalCharacters"}).value_or(0);
        stats.totalDurationSeconds = requiredNumber(object,
                                                    {"total_duration_seconds", "totalDurationSeconds", "TotalDurationSeconds"});
        stats.updatedAt = updatedAt(object);
        return {stats};
    }
};

StatsError::Kind kindForServiceCode(qint64 code)
{
    if (code == 401 || code == 403)
        return StatsError::Kind::Unauthorized;
    return code == 404 ? StatsError::Kind::NotSupported : StatsError::Kind::InvalidResponse;
}

// Turns what the request layer threw into StatsError; what is not an expected business answer
// is logged under the caller's function. A cancelled call passes unchanged and unlogged.
[[noreturn]] void rethrowAsStatsError(const RodaLogger &logger, const std::exception_ptr &error, std::source_location location)
{
    if (isCancelledCall(error))
        std::rethrow_exception(error);
    try {
        std::rethrow_exception(error);
    } catch (const AppHttpServiceError &failure) {
        const StatsError::Kind kind = failure.kind() == AppHttpServiceError::Kind::ServiceError
            ? kindForServiceCode(failure.serviceCode())
            : StatsError::Kind::InvalidResponse;
        if (kind == StatsError::Kind::InvalidResponse)
            logger.error(QStringLiteral("Usage stats server error: ") + failure.localizedDescription(), location);
        throw StatsError(kind);
    } catch (const async::Error &failure) {
        logger.error(QStringLiteral("Usage stats decode failed: ") + failure.localizedDescription(), location);
    } catch (const std::exception &failure) {
        logger.error(QStringLiteral("Usage stats decode failed: ") + QString::fromLocal8Bit(failure.what()), location);
    }
    throw StatsError(StatsError::Kind::InvalidResponse);
}

} // namespace

UsageStatsService::ServiceError::ServiceError(Kind kind)
    : async::Error(statsErrorDomain, int(kind), QString())
    , m_kind(kind)
{
}

UsageStatsService::ServiceError::~ServiceError() = default;

UsageStatsService::UsageStatsService(RodaLogger logger)
    : m_logger(std::move(logger))
{
}

QCoro::Task<UsageStatsService::Stats> UsageStatsService::fetchStats() const
{
    const RodaLogger logger = m_logger;
    HTTPAPIRequest request(AppDomainKey::asrApiKey, statsPath, OrvHTTPMethod::get(), QJsonObject(),
                           AppJSONDecoderStrategy::useDefaultKeysISO8601WithMilliseconds);
    try {
        StatsPayload payload = co_await AppNetworkService::sendRequest<StatsPayload>(std::move(request));
        co_return payload.stats;
    } catch (...) {
        rethrowAsStatsError(logger, std::current_exception(), std::source_location::current());
    }
}
