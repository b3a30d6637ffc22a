#include "personas/UserPreferenceService.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"

#include "core/Localization.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {

HTTPAPIRequest hotwordRequest(QString path, OrvHTTPMethod method, QJsonObject body = {})
{
    return HTTPAPIRequest(AppDomainKey::asrApiKey, std::move(path), std::move(method), std::move(body),
                          AppJSONDecoderStrategy::useDefaultKeys);
}

} // namespace

UserPreferenceService::UserPreferenceService(RodaLogger logger)
    : m_logger(std::move(logger))
{
}

QString UserPreferenceService::hotwordPath(const QString &id)
{
    // "." and ".." stay dot segments even when escaped (%2E is a dot to every URL parser), and an
    // empty segment names the list itself.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw AppHttpServiceError::requestFailed(localizedString(QStringLiteral("hotword_invalid_id")));
    return hotwordsPath + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QCoro::Task<HotwordListSnapshot> UserPreferenceService::fetchHotwords(UserAuthSession)
{
    m_logger.debug(QStringLiteral("Fetching user hotwords"));
    HTTPAPIRequest request = hotwordRequest(hotwordsPath, OrvHTTPMethod::get());
    co_return co_await AppNetworkService::sendRequest<HotwordListSnapshot>(std::move(request));
}

QCoro::Task<HotwordBatchMutationResponse> UserPreferenceService::addHotwords(QStringList texts, UserAuthSession)
{
    m_logger.debug(QStringLiteral("Adding user hotwords count=%1").arg(texts.size()));
    const QJsonObject body{{QStringLiteral("items"), QJsonArray::fromStringList(texts)}};
    HTTPAPIRequest request = hotwordRequest(hotwordsPath, OrvHTTPMethod::post(), body);
    co_return co_await AppNetworkService::sendRequest<HotwordBatchMutationResponse>(std::move(request));
}

QCoro::Task<HotwordSingleMutationResponse> UserPreferenceService::updateHotword(QString id, QString text, UserAuthSession)
{
    m_logger.debug(QStringLiteral("Updating user hotword id=%1").arg(id));
    const QJsonObject body{{QStringLiteral("text"), text}};
    HTTPAPIRequest request = hotwordRequest(hotwordPath(id), OrvHTTPMethod::put(), body);
    co_return co_await AppNetworkService::sendRequest<HotwordSingleMutationResponse>(std::move(request));
}

QCoro::Task<HotwordDeleteResponse> UserPreferenceService::deleteHotword(QString id, UserAuthSession)
{
    m_logger.debug(QStringLiteral("Deleting user hotword id=%1").arg(id));
    HTTPAPIRequest request = hotwordRequest(hotwordPath(id), OrvHTTPMethod::deleteMethod());
    co_return co_await AppNetworkService::sendRequest<HotwordDeleteResponse>(std::move(request));
}
