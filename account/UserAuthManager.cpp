#include "account/UserAuthManager.h"

#include "account/UserAuthStorageKeys.h"

#include "services/AppHttpServiceError.h"
#include "services/AppNetworkConfig.h"
#include "services/SharedCredentialStore.h"

#include "core/GraphemeText.h"
#include "core/LogoutEventTracking.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"

#include "orv/OrvNetworkError.h"

#include <QFileInfo>

namespace Keys = UserAuthStorageKeys;

namespace {

constexpr qint64 refreshTokenExpiredCode = 400000;

// The characters of `text` that are numbers of any script, each as its own text.
QStringList numberCharacters(const QString &text)
{
    QStringList numbers;
    for (const char32_t codePoint : text.toUcs4()) {
        if (QChar::isNumber(codePoint))
            numbers.append(QString::fromUcs4(&codePoint, 1));
    }
    return numbers;
}

} // namespace

UserAuthManager::UserAuthManager(KeychainService &keychain, UserDefaults &userDefaults, std::shared_ptr<UserAuthService> service,
                                 std::shared_ptr<FissionService> fissionService, RodaLogger logger,
                                 std::shared_ptr<UsageAnalyticsService> analyticsService, QString deviceID,
                                 QString callbackScheme, QObject *parent)
    : QObject(parent)
    , m_keychain(keychain)
    , m_userDefaults(userDefaults)
    , m_service(std::move(service))
    , m_fissionService(std::move(fissionService))
    , m_logger(std::move(logger))
    , m_analyticsService(std::move(analyticsService))
    , m_deviceID(std::move(deviceID))
    , m_callbackScheme(std::move(callbackScheme))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_sessionInvalidationID(QUuid::createUuid())
{
    const bool accepted = m_userDefaults.boolean(Keys::agreementsAccepted).value_or(false);
    const bool declined = m_userDefaults.boolean(Keys::agreementsDeclined).value_or(false);
    m_hasAcceptedUserAgreements = accepted;
    m_agreementsDecision = accepted ? AgreementsDecision::Accepted
                                    : (declined ? AgreementsDecision::Declined : AgreementsDecision::Unknown);
    m_logger.info(QStringLiteral("auth_manager_build_marker=2025-02-15T00:00:00Z"));
    restorePersistedSession();
}

UserAuthManager::~UserAuthManager() = default;

QString UserAuthManager::rawValue(AgreementsDecision decision)
{
    switch (decision) {
    case AgreementsDecision::Unknown:
        return QStringLiteral("unknown");
    case AgreementsDecision::Accepted:
        return QStringLiteral("accepted");
    case AgreementsDecision::Declined:
        return QStringLiteral("declined");
    }
    return QString();
}

std::optional<UserAuthManager::AgreementsDecision> UserAuthManager::agreementsDecisionFromRawValue(const QString &rawValue)
{
    for (const AgreementsDecision decision :
         {AgreementsDecision::Unknown, AgreementsDecision::Accepted, AgreementsDecision::Declined}) {
        if (UserAuthManager::rawValue(decision) == rawValue)
            return decision;
    }
    return std::nullopt;
}

void UserAuthManager::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QDateTime UserAuthManager::now() const
{
    return m_clock();
}

std::optional<UserAuthSession> UserAuthManager::currentSession() const
{
    return m_state.isAuthenticated() ? m_state.session : std::nullopt;
}

void UserAuthManager::stateTransition(const UserAuthState &state)
{
    m_state = state;
    // Before anyone hears of the change, so that a request it makes carries the new credentials.
    updateSharedCredentials(state);
    Q_EMIT stateChanged(m_state);
    m_logger.debug(QStringLiteral("auth state changed -> ") + state.description());
}

void UserAuthManager::updateSharedCredentials(const UserAuthState &state)
{
    if (state.isAuthenticated())
        SharedCredentialStore::replace(QStringLiteral("Bearer ") + state.session->accessToken, state.session->userID);
    else
        SharedCredentialStore::replace(std::nullopt, std::nullopt);
}

void UserAuthManager::completeSignIn(const UserAuthSession &session)
{
    // A refresh still running for an earlier session must not publish over this one.
    m_sessionInvalidationID = QUuid::createUuid();
    persistSession(session);
    stateTransition(UserAuthState::authenticated(session));
    AppNetworkConfig::didSignIn();
}

void UserAuthManager::signOut(const std::optional<QString> &message, std::source_location location)
{
    if (m_state.isUnauthenticated()) {
        if (message && !message->isEmpty())
            stateTransition(UserAuthState::unauthenticated(message));
        return;
    }
    clearPersistedSession();
    stateTransition(UserAuthState::unauthenticated(message));
    trackLogoutEvent(LogoutEventTracking::logoutEvent(QFileInfo(QString::fromUtf8(location.file_name())).fileName(),
                                                      RodaLogger::functionName(location.function_name()), location.line()));
}

void UserAuthManager::trackLogoutEvent(const LogoutEventTracking &event)
{
    if (m_analyticsService)
        m_analyticsService->track(UsageAnalyticsEvent::logoutEventTracking(event));
}

QString UserAuthManager::normalizedToken(const QString &token)
{
    const QString trimmed = token.trimmed();
    if (trimmed.startsWith(QLatin1String("bearer "), Qt::CaseInsensitive))
        return trimmed.mid(7).trimmed();
    return trimmed;
}

QString UserAuthManager::maskedPersonalValue(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("<empty>");
    if (const qsizetype at = trimmed.indexOf(QLatin1Char('@')); at >= 0)
        return GraphemeText::prefix(trimmed.left(at), 2) + QStringLiteral("****@") + trimmed.mid(at + 1);
    if (const QStringList numbers = numberCharacters(trimmed); numbers.size() >= 7)
        return numbers.first(3).join(QString()) + QStringLiteral("****") + numbers.last(4).join(QString());
    if (GraphemeText::count(trimmed) < 5)
        return trimmed;
    return GraphemeText::prefix(trimmed, 2) + QStringLiteral("****") + GraphemeText::suffix(trimmed, 2);
}

bool UserAuthManager::isRefreshTokenExpiredError(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const OrvNetworkError &networkError) {
        return networkError.kind() == OrvNetworkError::Kind::TokenExpired;
    } catch (const AppHttpServiceError &serviceError) {
        return serviceError.kind() == AppHttpServiceError::Kind::ServiceError
            && serviceError.serviceCode() == refreshTokenExpiredCode;
    } catch (...) {
        return false;
    }
}

#include "moc_UserAuthManager.cpp"
