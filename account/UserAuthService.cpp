#include "account/UserAuthService.h"

#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"

#include "core/BundleInfo.h"

#include <QRegularExpression>

namespace {

const QString bearerPrefix = QStringLiteral("Bearer ");
const QString ellipsis = QStringLiteral("…");

HTTPAPIRequest post(const OrvDomainKey &domainKey, const QString &path, const QJsonObject &body,
                    std::optional<OrvHTTPHeaders> headers = std::nullopt,
                    std::optional<AppJSONDecoderStrategy> decoder = std::nullopt)
{
    return HTTPAPIRequest(domainKey, path, OrvHTTPMethod::post(), body, decoder, std::move(headers));
}

// A call made to sign in: there is no session whose expiry it could report.
HTTPAPIRequest signInRequest(const QString &path, const QJsonObject &body)
{
    HTTPAPIRequest request = post(AppDomainKey::loginApiKey, path, body);
    request.withoutSessionExpiryHandling();
    return request;
}

OrvHTTPHeaders authorizationHeader(const QString &value)
{
    OrvHTTPHeaders headers;
    headers.update(QStringLiteral("Authorization"), value);
    return headers;
}

// The trimmed number, refused when empty.
QString requiredPhoneNumber(const QString &phoneNumber)
{
    const QString trimmed = phoneNumber.trimmed();
    if (trimmed.isEmpty())
        throw AppHttpServiceError::requestFailed(UserAuthService::emptyPhoneMessage);
    return trimmed;
}

// The code as sent: the typed decimal integer's value, so leading zeros do not reach the wire.
// Refused unless it is a decimal integer in the signed 64-bit range, written without blanks.
qint64 checkedCode(const QString &code)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    bool fits = false;
    qint64 value = 0;
    if (decimal.match(code).hasMatch())
        value = code.toLongLong(&fits, 10);
    if (!fits)
        throw AppHttpServiceError::requestFailed(UserAuthService::codeFormatMessage);
    return value;
}

QCoro::Task<LoginGoogleAuthResponse> exchangeOAuthCode(HTTPAPIRequest request)
{
    co_return co_await AppNetworkService::sendRequest<LoginGoogleAuthResponse>(std::move(request));
}

} // namespace

UserAuthService::UserAuthService(QString sourceID, RodaLogger logger, PhoneCryptoConfiguration phoneCrypto,
                                 QString googleRedirectURI)
    : m_sourceID(std::move(sourceID))
    , m_logger(std::move(logger))
    , m_phoneCrypto(std::move(phoneCrypto))
    , m_googleRedirectURI(std::move(googleRedirectURI))
{
}

std::shared_ptr<UserAuthService> UserAuthService::create(const AppConfiguration &configuration)
{
    return std::make_shared<UserAuthService>(agentUserSourceID(), RodaLogger(QStringLiteral("auth.api")),
                                             PhoneCryptoConfiguration::current(configuration),
                                             googleRedirectURI(configuration.googleClientID));
}

QString UserAuthService::agentUserSourceID()
{
    // Read from the bundle information only: no environment variable names it.
    return bundleInfoString(QStringLiteral("AgentUserSourceID"), QString()).value_or(defaultSourceID);
}

QString UserAuthService::googleRedirectURI(const QString &googleClientID)
{
    return QStringLiteral("com.googleusercontent.apps.") + googleClientID + QStringLiteral(":/oauth2redirect");
}

QCoro::Task<bool> UserAuthService::sendVerificationCode(QString phoneNumber, QString deviceID) const
{
    const SendVerificationCodePayload payload{encryptedPhoneNumber(requiredPhoneNumber(phoneNumber)), deviceID, m_sourceID};
    HTTPAPIRequest request = signInRequest(sendCodePath, payload.toJson());
    const SimpleResultResponse response = co_await AppNetworkService::sendRequest<SimpleResultResponse>(std::move(request));
    co_return response.result;
}

QCoro::Task<UserLoginResponse> UserAuthService::loginWithPhone(QString phoneNumber, QString code, QString deviceID) const
{
    const qint64 sentCode = checkedCode(code);
    const PhoneLoginPayload payload{encryptedPhoneNumber(requiredPhoneNumber(phoneNumber)), sentCode, deviceID, m_sourceID};
    HTTPAPIRequest request = signInRequest(phoneLoginPath, payload.toJson());
    co_return co_await AppNetworkService::sendRequest<UserLoginResponse>(std::move(request));
}

QCoro::Task<RefreshTokenResponse> UserAuthService::refreshToken(QString refreshToken, QString deviceID) const
{
    const RefreshTokenPayload payload{bearerToken(refreshToken), deviceID, m_sourceID};
    HTTPAPIRequest request = post(AppDomainKey::userApiKey, refreshPath, payload.toJson());
    co_return co_await AppNetworkService::sendRequest<RefreshTokenResponse>(std::move(request));
}

QCoro::Task<LoginGoogleAuthResponse> UserAuthService::loginWithGoogle(QString code, QString state, QString deviceID) const
{
    const GoogleParameter parameter{deviceID, defaultSourceID,     QStringLiteral("authorization_code"),
                                    code,     m_googleRedirectURI, state};
    return exchangeOAuthCode(signInRequest(googleLoginPath, parameter.toJson()));
}

QCoro::Task<LoginGoogleAuthResponse> UserAuthService::loginWithUlka(QString code, QString state, QString deviceID) const
{
    const GoogleParameter parameter{deviceID, defaultSourceID, QStringLiteral("authorization_code"),
                                    code,     ulkaRedirectURI, state};
    return exchangeOAuthCode(signInRequest(ulkaLoginPath, parameter.toJson()));
}

QCoro::Task<UserProfile> UserAuthService::fetchUserProfile(std::optional<QString> authorization, QString deviceID) const
{
    const UserProfilePayload payload{deviceID, m_sourceID};
    std::optional<OrvHTTPHeaders> headers;
    if (authorization && !authorization->isEmpty())
        headers = authorizationHeader(*authorization);
    HTTPAPIRequest request = post(AppDomainKey::userApiKey, userProfilePath, payload.toJson(), std::move(headers));
    co_return co_await AppNetworkService::sendRequest<UserProfile>(std::move(request));
}

QCoro::Task<bool> UserAuthService::setUserName(QString userName, QString deviceID) const
{
    const SetUserNamePayload payload{deviceID, m_sourceID, userName};
    HTTPAPIRequest request = post(AppDomainKey::userApiKey, setProfilePath, payload.toJson());
    const SimpleResultResponse response = co_await AppNetworkService::sendRequest<SimpleResultResponse>(std::move(request));
    co_return response.result;
}

QCoro::Task<UserConfigResponse> UserAuthService::setUserConfig(bool optimizeEnabled) const
{
    const SetUserConfigPayload payload{optimizeEnabled ? 1 : 2};
    HTTPAPIRequest request = post(AppDomainKey::userApiKey, setConfigPath, payload.toJson());
    co_return co_await AppNetworkService::sendRequest<UserConfigResponse>(std::move(request));
}

QCoro::Task<UserContentResourceResponse> UserAuthService::fetchContentResources(QStringList keys, QString authorization) const
{
    const ContentResourcePayload payload{keys};
    HTTPAPIRequest request = post(AppDomainKey::userApiKey, contentResourcePath, payload.toJson(),
                                  authorizationHeader(authorization), AppJSONDecoderStrategy::useDefaultKeys);
    co_return co_await AppNetworkService::sendRequest<UserContentResourceResponse>(std::move(request));
}

QCoro::Task<bool> UserAuthService::writeOffAccount(QString userID, QString tailNumber, qint64 version,
                                                   std::optional<QString> deviceID, QString) const
{
    const Request body{userID, tailNumber, version, m_sourceID, deviceID};
    // The service may be gone when the answer comes: the coroutine keeps its own logger.
    const RodaLogger logger = m_logger;
    logger.info(QStringLiteral("write-off request user_id=") + maskedUserID(userID) + QStringLiteral(" tail=")
                + maskedTailNumber(tailNumber) + QStringLiteral(" version=") + QString::number(version)
                + QStringLiteral(" source_id=") + m_sourceID + QStringLiteral(" device_id=")
                + deviceID.value_or(QStringLiteral("nil")));
    HTTPAPIRequest request = post(AppDomainKey::userApiKey, writeOffPath, body.toJson());
    const SimpleResultResponse response = co_await AppNetworkService::sendRequest<SimpleResultResponse>(std::move(request));
    logger.info(QStringLiteral("write-off response result=")
                + (response.result ? QStringLiteral("true") : QStringLiteral("false")));
    co_return response.result;
}

QString UserAuthService::bearerToken(const QString &token)
{
    // The prefix is looked for before the end is trimmed, so that "Bearer " alone is an empty token.
    qsizetype start = 0;
    while (start < token.size() && token.at(start).isSpace())
        ++start;
    QStringView bare = QStringView(token).mid(start);
    if (bare.startsWith(bearerPrefix, Qt::CaseInsensitive))
        bare = bare.mid(bearerPrefix.size());
    return bearerPrefix + bare.trimmed().toString();
}

QString UserAuthService::maskedUserID(const QString &userID)
{
    const QString trimmed = userID.trimmed();
    if (trimmed.size() < 7)
        return QStringLiteral("***");
    return trimmed.left(3) + ellipsis + trimmed.right(2);
}

QString UserAuthService::maskedTailNumber(const QString &tailNumber)
{
    const QString trimmed = tailNumber.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (trimmed.size() < 3)
        return QStringLiteral("**");
    if (trimmed.size() == 4)
        return trimmed.left(2) + QStringLiteral("**");
    return trimmed.left(1) + ellipsis + trimmed.right(1);
}
