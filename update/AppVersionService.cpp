#include "update/AppVersionService.h"

#include "update/AppVersionServiceError.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"

#include "core/BundleInfo.h"
#include "core/Localization.h"

#include "orv/OrvNetworkError.h"

#include <QJsonObject>

namespace {

constexpr qint64 notFound = 404;

// What the caller sees of a failure; nothing for the one that means "no release". A cancelled
// call passes unchanged.
std::optional<AppVersionServiceError> translate(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppHttpServiceError &error) {
        if (error.kind() == AppHttpServiceError::Kind::InvalidResponse)
            return AppVersionServiceError::invalidPayload(localizedString(QStringLiteral("networking_version_invalid_payload")));
        if (error.kind() == AppHttpServiceError::Kind::ServiceError && error.message())
            return AppVersionServiceError::requestFailed(*error.message());
        return AppVersionServiceError::requestFailed(error.localizedDescription());
    } catch (const OrvNetworkError &error) {
        if (error.isCancellation())
            throw;
        if (error.kind() == OrvNetworkError::Kind::StatusCode) {
            if (error.httpStatusCode() == notFound)
                return std::nullopt;
            return AppVersionServiceError::requestFailed(
                localizedFormat(QStringLiteral("networking_version_request_failed_format"), {error.httpStatusCode()}));
        }
        if (error.kind() == OrvNetworkError::Kind::DecodingFailed)
            return AppVersionServiceError::invalidPayload(localizedFormat(
                QStringLiteral("networking_version_parse_failed_format"), {async::describeError(error.underlyingError())}));
        return AppVersionServiceError::requestFailed(error.localizedDescription());
    } catch (const async::CancelledError &) {
        throw;
    } catch (...) {
        return AppVersionServiceError::requestFailed(async::describeError(std::current_exception()));
    }
}

void logRelease(const RodaLogger &logger, const AppReleaseInfo &release, const QString &channel, const QString &platform)
{
    logger.info(
        QStringLiteral("version service decoded release [platform=%1 channel=%2 version=%3 build=%4 download=%5]")
            .arg(platform, channel, release.version, release.build, release.rawDownloadURL.value_or(QStringLiteral("nil"))));
}

} // namespace

AppVersionService::AppVersionService() = default;

QCoro::Task<std::optional<AppReleaseInfo>> AppVersionService::fetchLatestRelease(QString platform, QString channel,
                                                                                 async::CancellationToken token) const
{
    QJsonObject query;
    query.insert(QStringLiteral("platform"), platform);
    query.insert(QStringLiteral("channel"), channel);
    query.insert(QStringLiteral("version"), appVersion());
    HTTPAPIRequest request(AppDomainKey::asrApiKey, versionPath, OrvHTTPMethod::get(), query,
                           AppJSONDecoderStrategy::useDefaultKeys);
    const RodaLogger logger = m_logger;
    std::exception_ptr failure;
    try {
        AppReleaseInfo release = co_await AppNetworkService::sendRequest<AppReleaseInfo>(std::move(request), std::move(token));
        logRelease(logger, release, channel, platform);
        co_return release;
    } catch (...) {
        failure = std::current_exception();
    }
    if (const std::optional<AppVersionServiceError> error = translate(failure))
        throw *error;
    logger.info(QStringLiteral("version service: no release configured for channel ") + channel);
    co_return std::nullopt;
}

void AppVersionService::logDecodedRelease(const AppReleaseInfo &release, const QString &channel, const QString &platform) const
{
    logRelease(m_logger, release, channel, platform);
}
