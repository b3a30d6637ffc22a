#include "services/AppNetworkConfig.h"

#include "services/AppBusinessStatusInterceptor.h"
#include "services/AppConfiguration.h"
#include "services/AppNetworkFailureTrackingInterceptor.h"
#include "services/PrintLine.h"
#include "services/SharedCredentialStore.h"
#include "services/TokenExpiryHandlers.h"
#include "services/TokenRefreshResetter.h"

#include "core/BundleInfo.h"
#include "core/UsageAnalyticsSSID.h"

#include "orv/OrvAuthInterceptor.h"
#include "orv/OrvDomainManager.h"
#include "orv/OrvNetworkConfiguration.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvRetryInterceptor.h"
#include "orv/OrvSessionConfiguration.h"
#include "orv/OrvTokenRefreshManager.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QUuid>

namespace {

// Made by the set-up, alive until the next one or the end of the process.
std::unique_ptr<TokenRefreshResetter> &resetter()
{
    static std::unique_ptr<TokenRefreshResetter> instance;
    return instance;
}

void configureDomains(const AppConfiguration &configuration)
{
    OrvDomainManager &domains = OrvDomainManager::shared();
    domains.configure(configuration.domains);
    domains.setEnvironment(configuration.environment);
    printLine(QStringLiteral("🌍 [AppNetworkConfig] 域名配置完成，当前环境: ") + domains.currentEnvironment().description());
}

std::shared_ptr<OrvResponseInterceptor> businessStatusInterceptor(std::shared_ptr<UsageAnalyticsService> analyticsService)
{
    auto statusInterceptor = std::make_shared<OrvBusinessStatusInterceptor>(
        QStringLiteral("code"), QSet<qint64>{0, 200}, QSet<qint64>{410000}, &TokenExpiryHandlers::accessTokenExpired,
        QSet<qint64>{400000}, [analyticsService] { return TokenExpiryHandlers::refreshTokenExpired(analyticsService); });
    return std::make_shared<AppBusinessStatusInterceptor>(std::move(statusInterceptor));
}

} // namespace

void AppNetworkConfig::setupNetwork(std::shared_ptr<UsageAnalyticsService> analyticsService,
                                    const AppConfiguration &configuration, const NetworkSessionFactory &sessions)
{
    configureDomains(configuration);

    resetter() = std::make_unique<TokenRefreshResetter>();
    OrvTokenRefreshManager::shared().setRefreshTokenHandler(resetter()->tracked(&TokenExpiryHandlers::refreshSession));

    const OrvRetryConfiguration retry(3, OrvRetryDelayStrategy::exponentialBackoff(2.0, 60.0),
                                      OrvRetryCondition::defaultCondition());
    OrvNetworkConfiguration::Builder builder;
    builder.addRequestInterceptor(std::make_shared<OrvAuthInterceptor>());
    builder.addRequestInterceptor(std::make_shared<OrvRetryInterceptor>(retry));
    builder.addResponseInterceptor(
        std::make_shared<AppNetworkFailureTrackingInterceptor>(analyticsService, maxTrackedHeaderLength));
    builder.addResponseInterceptor(businessStatusInterceptor(analyticsService));
    builder.setCommonHeadersProvider([secret = configuration.appSecret](const std::optional<OrvDomainKey> &domainKey) {
        return commonHeaders(domainKey, secret);
    });
    builder.setSessionConfigurationFactory([sessions] {
        OrvSessionConfiguration session = OrvSessionConfiguration::ephemeral();
        session.makeAccessManager = [sessions](QObject *parent) { return sessions.createSessionNetworkAccessManager(parent); };
        return session;
    });
    builder.setCommonParametersProvider([] { return std::optional<OrvJSONValue>(); });
    builder.setTimeoutInterval(defaultTimeoutInterval);
    OrvNetworkManager::configure(builder.build());

    printLine(QStringLiteral("✅ [AppNetworkConfig] 网络配置完成"));
}

OrvHTTPHeaders AppNetworkConfig::commonHeaders(const std::optional<OrvDomainKey> &, const QString &appSecret)
{
    const QString timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
    const QString appIDText = QString::fromLatin1(appID);
    OrvHTTPHeaders headers{
        {QStringLiteral("User-Agent"), QStringLiteral("vendral_app/1.0")},
        {QStringLiteral("Accept"), QStringLiteral("application/json")},
        {QStringLiteral("content-type"), QStringLiteral("application/json")},
        {QStringLiteral("X-Request-ID"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
        {QStringLiteral("X-Auth-Appid"), appIDText},
        {QStringLiteral("X-Auth-TimeStamp"), timestamp},
        {QStringLiteral("X-Auth-Sign"), signature(appIDText, timestamp, appSecret)},
        {QStringLiteral("X-TM"), QStringLiteral("mac")},
        {QStringLiteral("X-Version"), appVersion()},
        {QStringLiteral("Accept-Language"), QStringLiteral("zh-CN")},
    };
    if (const std::optional<QString> analyticsID = UsageAnalyticsSSID::value(); analyticsID && !analyticsID->isEmpty())
        headers.update(QStringLiteral("X-Agent-VovozizAzad"), *analyticsID);
    if (const std::optional<QString> userID = SharedCredentialStore::userID(); userID && !userID->isEmpty())
        headers.update(QStringLiteral("X-Agent-UserId"), *userID);
    if (const std::optional<QString> authorization = SharedCredentialStore::authorizationHeader())
        headers.update(QStringLiteral("Authorization"), *authorization);
    return headers;
}

QString AppNetworkConfig::signature(const QString &appID, const QString &timestamp, const QString &secret)
{
    const QString text = appID + QLatin1Char('&') + timestamp + QLatin1Char('&') + secret;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

void AppNetworkConfig::didSignIn()
{
    if (resetter())
        resetter()->requestReset();
}
