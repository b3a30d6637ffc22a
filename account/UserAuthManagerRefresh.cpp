// Keeping the signed-in session usable without the user: the token exchange before the access
// token runs out, and the entitlement and profile data the service may change behind the user's
// back.

#include "account/UserAuthManager.h"

#include "account/UserAuthService.h"
#include "referral/FissionService.h"
#include "referral/FissionStatus.h"

#include "services/AppHttpServiceError.h"
#include "services/CancelledCall.h"

#include "core/LogoutEventTracking.h"

#include "orv/OrvNetworkError.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr qint64 refreshThreshold = 120;         // seconds before the access token's expiry
constexpr qint64 entitlementLeadTime = 600;      // seconds before the entitlement's expiry
constexpr qint64 profileFetchCooldownMs = 60000; // between two profile fetches for one user

const QString runtimeContext = QStringLiteral("runtime");
const QString tokenRefreshContext = QStringLiteral("token_refresh");
const QString statusCheckContext = QStringLiteral("status_check");

// The code and the text an analytics event gives for a failure: a business error's code and
// message, else the error's own code and description.
std::pair<qint64, QString> codeAndMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppHttpServiceError &serviceError) {
        const qint64 code = serviceError.kind() == AppHttpServiceError::Kind::ServiceError ? serviceError.serviceCode()
                                                                                           : serviceError.code();
        return {code, serviceError.errorDescription()};
    } catch (const async::Error &other) {
        return {other.code(), other.localizedDescription()};
    } catch (...) {
        return {0, OrvNetworkError::describe(error)};
    }
}

bool isServiceError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppHttpServiceError &serviceError) {
        return serviceError.kind() == AppHttpServiceError::Kind::ServiceError;
    } catch (...) {
        return false;
    }
}

QString updateType(const QString &context)
{
    return context == tokenRefreshContext ? QStringLiteral("accessTokenRefresh") : QStringLiteral("timeout");
}

bool entitlementDue(const UserAuthSession &session, bool force, const QDateTime &now)
{
    if (!session.entitlementActive || force)
        return true;
    return session.entitlementExpiresAt && *session.entitlementExpiresAt <= now.addSecs(entitlementLeadTime);
}

} // namespace

std::optional<QString> UserAuthManager::authorizationHeaderValue() const
{
    if (!m_state.isAuthenticated())
        return std::nullopt;
    return QStringLiteral("Bearer ") + m_state.session->accessToken;
}

QCoro::Task<void> UserAuthManager::refreshSessionIfNeeded(bool force)
{
    if (!m_state.isAuthenticated())
        co_return;
    const QPointer<UserAuthManager> self(this);
    const QUuid startID = m_sessionInvalidationID;
    const UserAuthSession session = *m_state.session;
    UserAuthSession working = session;
    const bool refreshDue = force || !(now().addSecs(refreshThreshold) < session.accessTokenExpiresAt);
    std::optional<UserAuthSession> entitlement;
    if (!refreshDue) {
        m_logger.debug(QStringLiteral("refreshing refreshEntitlementStatus"));
        entitlement = co_await refreshEntitlementStatus(session, runtimeContext, false);
    } else {
        try {
            working = co_await sharedTokenRefresh(session, force);
        } catch (...) {
            co_return; // logged and reported by the exchange; the session stays as it was
        }
        // The exchange has stored and published the new tokens, or dropped them after a sign-out.
        if (!self || self->m_sessionInvalidationID != startID)
            co_return;
        m_logger.debug(QStringLiteral("refreshing refreshEntitlementStatus"));
        entitlement = co_await refreshEntitlementStatus(working, tokenRefreshContext, true);
    }
    if (!self)
        co_return;

    bool changed = false;
    const QString stepType = refreshDue ? QStringLiteral("accessTokenRefresh") : QStringLiteral("timeout");
    if (entitlement) {
        working = *entitlement;
        changed = true;
        trackLogoutEvent(
            LogoutEventTracking::refreshEntitlement(200, QStringLiteral("entitlement refresh completed"), stepType, false));
    }
    m_logger.debug(QStringLiteral("refreshing refreshUserProfileIfNeeded"));
    const QString profileContext = refreshDue ? tokenRefreshContext : runtimeContext;
    const std::optional<UserAuthSession> profile = co_await refreshUserProfileIfNeeded(working, profileContext);
    if (!self)
        co_return;
    if (profile) {
        working = *profile;
        changed = true;
        trackLogoutEvent(LogoutEventTracking::refreshUserProfile(200, QStringLiteral("user profile refresh completed"), stepType,
                                                                 false, false));
    }
    if (!changed)
        co_return;
    if (m_sessionInvalidationID != startID) {
        m_logger.info(QStringLiteral("skip persisting refreshed session because session was invalidated during refresh"));
        co_return;
    }
    persistSession(working);
    stateTransition(UserAuthState::authenticated(working));
}

QCoro::Task<UserAuthSession> UserAuthManager::sharedTokenRefresh(UserAuthSession session, bool force)
{
    const bool joinable = m_tokenRefresh.isActive() && m_tokenRefreshInvalidationID == m_sessionInvalidationID;
    if (!joinable && m_programQuit && m_programQuit->hasBegun())
        throw async::CancelledError(); // the quit starts no exchange
    if (!joinable) {
        m_tokenRefreshInvalidationID = m_sessionInvalidationID;
        const QPointer<UserAuthManager> self(this);
        const QUuid startID = m_sessionInvalidationID;
        m_tokenRefresh = async::TaskHandle<UserAuthSession>(
            [self, session, force, startID](async::CancellationToken) { return runTokenRefresh(self, session, force, startID); });
    }
    QCoro::Task<UserAuthSession> result = m_tokenRefresh.result();
    co_return co_await std::move(result);
}

bool UserAuthManager::waitForTokenExchange(std::chrono::milliseconds limit)
{
    if (!m_tokenRefresh.isActive())
        return true;
    m_logger.info(QStringLiteral("waiting for the token exchange under way"));
    QEventLoop loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    quitWhenFinished(m_tokenRefresh.result(), &loop);
    loop.exec();
    return !m_tokenRefresh.isActive();
}

QCoro::Task<void> UserAuthManager::quitWhenFinished(QCoro::Task<UserAuthSession> exchange, QPointer<QEventLoop> loop)
{
    try {
        co_await std::move(exchange);
    } catch (...) {
        // Its end is all that counts here; the exchange has reported a failure itself.
    }
    if (loop)
        loop->quit();
}

QCoro::Task<UserAuthSession> UserAuthManager::runTokenRefresh(QPointer<UserAuthManager> self, UserAuthSession session, bool force,
                                                              QUuid startID)
{
    self->m_logger.debug(QStringLiteral("refreshing access token"));
    std::optional<UserAuthSession> refreshed;
    std::exception_ptr failure;
    try {
        refreshed = co_await self->refreshTokens(session);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        throw async::CancelledError();
    if (failure) {
        // An exchange given up (the program quits) is no failure: nothing is reported, and the
        // session stays as it was, as after a failure.
        if (!isCancelledCall(failure))
            self->reportTokenRefreshFailure(failure, force);
        std::rethrow_exception(failure);
    }
    self->m_logger.info(QStringLiteral("token refresh completed"));
    // Stored at once: the service has already retired the old refresh token, so a session that
    // still held it after a crash or for a later caller would be refused.
    if (self->m_sessionInvalidationID == startID) {
        self->persistSession(*refreshed);
        self->stateTransition(UserAuthState::authenticated(*refreshed));
    } else {
        self->m_logger.info(QStringLiteral("skip persisting refreshed session because session was invalidated during refresh"));
    }
    self->trackLogoutEvent(LogoutEventTracking::updateAccessToken(200, QStringLiteral("accessToken refresh completed"),
                                                                  force ? QStringLiteral("force") : QStringLiteral("timeout"),
                                                                  false));
    co_return *refreshed;
}

QCoro::Task<UserAuthSession> UserAuthManager::refreshTokens(UserAuthSession session)
{
    // Nothing of the manager is touched after the wait: what it needs is copied here.
    const std::shared_ptr<UserAuthService> service = m_service;
    const Clock clock = m_clock;
    const QString deviceID = session.deviceID.value_or(m_deviceID);
    const QString refreshToken = session.refreshToken;
    const RefreshTokenResponse response = co_await service->refreshToken(refreshToken, deviceID);
    const QDateTime now = clock();

    UserAuthSession refreshed = session;
    refreshed.accessToken = normalizedToken(response.accessToken);
    const bool newRefreshToken = response.refreshToken && !response.refreshToken->isEmpty();
    refreshed.refreshToken = normalizedToken(newRefreshToken ? *response.refreshToken : session.refreshToken);
    refreshed.accessTokenExpiresAt = now.addSecs(accessTokenLifetime);
    if (response.refresh.value_or(false))
        refreshed.refreshTokenExpiresAt = now.addSecs(refreshTokenLifetime);
    refreshed.issuedAt = now;
    refreshed.asrAccessToken.reset();
    refreshed.asrAccessTokenExpiresAt.reset();
    co_return refreshed;
}

void UserAuthManager::reportTokenRefreshFailure(const std::exception_ptr &error, bool force)
{
    const auto [code, message] = codeAndMessage(error);
    trackLogoutEvent(LogoutEventTracking::updateAccessToken(
        code, message, force ? QStringLiteral("force") : QStringLiteral("timeout"), isRefreshTokenExpiredError(error)));
    m_logger.error(QStringLiteral("token refresh failed: ") + OrvNetworkError::describe(error));
}

QCoro::Task<void> UserAuthManager::refreshSessionForRequestLayer()
{
    if (!m_state.isAuthenticated())
        throw OrvNetworkError::tokenExpired();
    const QPointer<UserAuthManager> self(this);
    const QUuid startID = m_sessionInvalidationID;
    const UserAuthSession session = *m_state.session;
    // Starts the exchange and, after it, the entitlement and profile steps, which the waiting
    // requests need not wait for.
    refreshSessionIfNeeded(true);
    QCoro::Task<UserAuthSession> exchange = sharedTokenRefresh(session, true);
    co_await std::move(exchange);
    if (!self || self->m_sessionInvalidationID != startID)
        throw OrvNetworkError::tokenExpired();
}

QCoro::Task<void> UserAuthManager::updatePowerBitsIfPossible(bool force)
{
    if (!m_state.isAuthenticated())
        co_return;
    const QPointer<UserAuthManager> self(this);
    const QUuid startID = m_sessionInvalidationID;
    const UserAuthSession session = *m_state.session;
    const bool forced = force || !session.entitlementActive;
    const std::optional<UserAuthSession> updated = co_await refreshEntitlementStatus(session, statusCheckContext, forced);
    if (!self || !updated)
        co_return;
    if (m_sessionInvalidationID != startID) {
        m_logger.info(QStringLiteral("skip persisting status refresh because session was invalidated mid-update"));
        co_return;
    }
    persistSession(*updated);
    stateTransition(UserAuthState::authenticated(*updated));
}

void UserAuthManager::startPostRestoreFollowUp()
{
    QTimer::singleShot(0, this, [this] { updatePowerBitsIfPossible(true); });
}

QCoro::Task<std::optional<UserAuthSession>> UserAuthManager::refreshEntitlementStatus(UserAuthSession session, QString context,
                                                                                      bool force)
{
    const QDateTime at = now();
    if (!entitlementDue(session, force, at))
        co_return std::nullopt;
    const QPointer<UserAuthManager> self(this);
    const std::shared_ptr<FissionService> fission = m_fissionService;
    const QString authorization = QStringLiteral("Bearer ") + session.accessToken;
    std::optional<FissionStatus> status;
    std::exception_ptr failure;
    try {
        status = co_await fission->fetchStatus(authorization);
    } catch (...) {
        failure = std::current_exception();
    }
    // Given up (the program quits): no failure, nothing to log or track.
    if (!self || isCancelledCall(failure))
        co_return std::nullopt;
    if (failure) {
        const QString description = OrvNetworkError::describe(failure);
        m_logger.error(QStringLiteral("fetch ASR status failed during ") + context + QStringLiteral(": ") + description);
        trackLogoutEvent(
            LogoutEventTracking::refreshEntitlement(codeAndMessage(failure).first, description, updateType(context), false));
        co_return std::nullopt;
    }
    co_return applyStatus(session, *status, at);
}

std::optional<UserAuthSession> UserAuthManager::applyStatus(const UserAuthSession &session, const FissionStatus &status,
                                                            const QDateTime &at)
{
    UserAuthSession working = session;
    bool changed = false;
    if (const std::optional<FissionStatus::Entitlement> &entitlement = status.entitlement) {
        const std::optional<QDateTime> expiry = entitlement->expiresAt ? entitlementDate(*entitlement->expiresAt) : std::nullopt;
        if (session.entitlementActive != entitlement->active || (expiry && expiry != session.entitlementExpiresAt)) {
            working.entitlementActive = entitlement->active;
            working.entitlementExpiresAt = expiry ? expiry : session.entitlementExpiresAt;
            working.issuedAt = at;
            changed = true;
        }
    }
    if (const std::optional<FissionStatus::Activation> &activation = status.activation) {
        if (working.activationCompleted != activation->completed) {
            working = working.updatingActivation(activation->completed, at);
            changed = true;
        }
    }
    return changed ? std::optional(working) : std::nullopt;
}

std::optional<QDateTime> UserAuthManager::entitlementDate(const QString &text)
{
    // An internet date and time: a full date, a time of day with or without fractional seconds,
    // and a zone ("Z" or an offset). Anything less is no date.
    static const QRegularExpression internetDateTime(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!internetDateTime.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    return date.isValid() ? std::optional(date.toUTC()) : std::nullopt;
}

QCoro::Task<std::optional<UserAuthSession>> UserAuthManager::refreshUserProfileIfNeeded(UserAuthSession session, QString context)
{
    const QString currentPhone = session.phoneNumber.value_or(QString()).trimmed();
    const QString currentName = session.userName.value_or(QString()).trimmed();
    if (!currentPhone.isEmpty() && !currentName.isEmpty())
        co_return std::nullopt;
    if (m_lastUserProfileUserID != session.userID) {
        m_lastUserProfileUserID = session.userID;
        m_lastUserProfileFetchAt.reset();
    }
    if (m_isFetchingUserProfile)
        co_return std::nullopt;
    const QDateTime start = now();
    if (m_lastUserProfileFetchAt && m_lastUserProfileFetchAt->msecsTo(start) < profileFetchCooldownMs)
        co_return std::nullopt;
    m_isFetchingUserProfile = true;
    m_lastUserProfileFetchAt = start; // a failed fetch also starts the wait

    const QPointer<UserAuthManager> self(this);
    const std::shared_ptr<UserAuthService> service = m_service;
    const std::optional<QString> authorization = QStringLiteral("Bearer ") + session.accessToken;
    const QString deviceID = session.deviceID.value_or(m_deviceID);
    std::optional<UserProfile> profile;
    std::exception_ptr failure;
    try {
        profile = co_await service->fetchUserProfile(authorization, deviceID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    m_isFetchingUserProfile = false;
    // Given up (the program quits): no failure, nothing to log or track.
    if (isCancelledCall(failure))
        co_return std::nullopt;
    if (failure) {
        const QString description = OrvNetworkError::describe(failure);
        if (!isServiceError(failure)) {
            trackLogoutEvent(LogoutEventTracking::refreshUserProfile(codeAndMessage(failure).first, description,
                                                                     updateType(context), false, false));
        }
        m_logger.error(QStringLiteral("user profile fetch failed during ") + context + QStringLiteral(": ") + description);
        co_return std::nullopt;
    }

    const QString newPhone = profile->resolvedPhoneNumber().value_or(QString()).trimmed();
    const QString newName = profile->userName.value_or(QString()).trimmed();
    if (newPhone.isEmpty() && newName.isEmpty()) {
        m_logger.info(QStringLiteral("user profile missing name/phone during ") + context);
        co_return std::nullopt;
    }
    const bool phoneChanged = !newPhone.isEmpty() && newPhone != currentPhone;
    const bool nameChanged = !newName.isEmpty() && newName != currentName;
    if (!phoneChanged && !nameChanged)
        co_return std::nullopt;
    m_logger.info(QStringLiteral("user profile fetched during ") + context + QStringLiteral(", name_present=")
                  + (newName.isEmpty() ? QStringLiteral("false") : QStringLiteral("true")) + QStringLiteral(", phone=")
                  + (newPhone.isEmpty() ? QStringLiteral("nil") : maskedPersonalValue(newPhone)));
    co_return session.updatingProfile(phoneChanged ? std::optional(newPhone) : std::nullopt,
                                      nameChanged ? std::optional(newName) : std::nullopt);
}
