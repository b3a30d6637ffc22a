#pragma once

#include "account/UserAuthSession.h"
#include "account/UserAuthState.h"

#include "core/RodaLogger.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

class FissionService;
class KeychainService;
class LogoutEventTracking;
class UserAuthService;
class UserDefaults;
class UsageAnalyticsService;

// The one owner of the user's sign-in state. It restores the stored session while it is built,
// so the first state anybody sees is Authenticated or Unauthenticated; every sign-in, refresh,
// profile change and sign-out goes through it, and it keeps the request layer's shared
// credentials in step with the published state. Lives on the main thread; its coroutines resume
// there after every wait.
//
// Stored values: the tokens in the keychain ("roda_auth_access_token", "roda_auth_refresh_token",
// "roda_auth_asr_access_token"), every other field of the session and the agreement decision in
// the user defaults under "roda_auth_..." keys (instants as seconds since 1970).
class UserAuthManager : public QObject
{
    Q_OBJECT

public:
    enum class AgreementsDecision {
        Unknown,
        Accepted,
        Declined,
    };
    static QString rawValue(AgreementsDecision decision);
    static std::optional<AgreementsDecision> agreementsDecisionFromRawValue(const QString &rawValue);

    using Clock = std::function<QDateTime()>;

    static constexpr int accessTokenLifetime = 7200;     // seconds
    static constexpr int refreshTokenLifetime = 2592000; // seconds, 30 days
    static constexpr int invalidCodeFailureThreshold = 3;

    // `analyticsService` may be null: then no analytics event is recorded. Restores the stored
    // session before it returns.
    UserAuthManager(KeychainService &keychain, UserDefaults &userDefaults, std::shared_ptr<UserAuthService> service,
                    std::shared_ptr<FissionService> fissionService, RodaLogger logger,
                    std::shared_ptr<UsageAnalyticsService> analyticsService, QString deviceID, QString callbackScheme,
                    QObject *parent = nullptr);
    ~UserAuthManager() override;

    // Where "now" comes from (the wall clock by default); tests move it by hand.
    void setClock(Clock clock);

    // --- State, published -------------------------------------------------------------------
    const UserAuthState &state() const { return m_state; }
    // The session of the Authenticated state.
    std::optional<UserAuthSession> currentSession() const;
    bool isShowingAgreementPrompt() const { return m_isShowingAgreementPrompt; }
    bool hasAcceptedUserAgreements() const { return m_hasAcceptedUserAgreements; }
    AgreementsDecision agreementsDecision() const { return m_agreementsDecision; }
    const QString &deviceID() const { return m_deviceID; }
    const QString &callbackScheme() const { return m_callbackScheme; }

    // --- Sign-out, tokens, refresh ----------------------------------------------------------
    // Clears the stored session and shows the sign-in screen with `message`, unless nobody is
    // signed in (then it only replaces a non-empty message). `location` is the caller's, for the
    // logout analytics event.
    void signOut(const std::optional<QString> &message = std::nullopt,
                 std::source_location location = std::source_location::current());
    // "Bearer " and the current access token, when signed in.
    std::optional<QString> authorizationHeaderValue() const;
    // Renews the access token when it expires within 120 s (or always, when forced), then the
    // entitlement and the profile when due. Overlapping calls share one token refresh. Never throws.
    QCoro::Task<void> refreshSessionIfNeeded(bool force);
    QCoro::Task<void> updatePowerBitsIfPossible(bool force);
    // The session with a fresh entitlement or profile, or nothing when nothing was due, nothing
    // changed or the request failed. Store nothing, never throw.
    QCoro::Task<std::optional<UserAuthSession>> refreshEntitlementStatus(UserAuthSession session, QString context, bool force);
    QCoro::Task<std::optional<UserAuthSession>> refreshUserProfileIfNeeded(UserAuthSession session, QString context);

    // --- Agreements -------------------------------------------------------------------------
    void acceptUserAgreements();
    void declineUserAgreements();

    // --- Phone sign-in ----------------------------------------------------------------------
    // The service's answer to the code request; throws what the service threw.
    QCoro::Task<bool> requestVerificationCode(QString phoneNumber);
    // True when signed in; a failure leaves its message in the Unauthenticated state.
    QCoro::Task<bool> login(QString phone, QString code);
    void clearLoginMessage();
    void showLoginMessage(const QString &message);
    int invalidCodeAttemptCount() const { return m_invalidCodeAttemptCount; }
    void setInvalidCodeAttemptCount(int count) { m_invalidCodeAttemptCount = count; }

    // --- OAuth and redirects ----------------------------------------------------------------
    void startBrowserLogin();
    // (the OAuth sign-in and redirect entries are declared by the OAuth code below)

    // --- Account ----------------------------------------------------------------------------
    // (user name update, account deletion and the data-optimisation opt-in are declared below)

    // --- Helpers shared by the flows --------------------------------------------------------
    // The token without a "Bearer " prefix (any case) and surrounding white space.
    static QString normalizedToken(const QString &token);
    // A phone number, e-mail address or other personal value shortened for a log line.
    static QString maskedPersonalValue(const QString &value);
    // An expired refresh token: OrvNetworkError TokenExpired or business code 400000.
    static bool isRefreshTokenExpiredError(const std::exception_ptr &error);

Q_SIGNALS:
    // Each carries the new value; every assignment signals, also an unchanged value.
    void stateChanged(const UserAuthState &state);
    void isShowingAgreementPromptChanged(bool showing);
    void hasAcceptedUserAgreementsChanged(bool accepted);
    void agreementsDecisionChanged(UserAuthManager::AgreementsDecision decision);

private:
    QDateTime now() const;
    // The only way the published state changes after construction; also rewrites the shared
    // credentials.
    void stateTransition(const UserAuthState &state);
    void updateSharedCredentials(const UserAuthState &state);

    void persistSession(const UserAuthSession &session);
    void restorePersistedSession();
    void clearPersistedSession();

    KeychainService &m_keychain;
    UserDefaults &m_userDefaults;
    std::shared_ptr<UserAuthService> m_service;
    std::shared_ptr<FissionService> m_fissionService;
    RodaLogger m_logger;
    std::shared_ptr<UsageAnalyticsService> m_analyticsService;
    QString m_deviceID;
    QString m_callbackScheme;
    Clock m_clock;

    UserAuthState m_state = UserAuthState::loading();
    bool m_isShowingAgreementPrompt = false;
    bool m_hasAcceptedUserAgreements = false;
    AgreementsDecision m_agreementsDecision = AgreementsDecision::Unknown;

    QUuid m_sessionInvalidationID;
    bool m_isFetchingUserProfile = false;
    std::optional<QDateTime> m_lastUserProfileFetchAt;
    std::optional<QString> m_lastUserProfileUserID;
    int m_invalidCodeAttemptCount = 0;

    // --- Session code's own members (state machine, persistence, refresh, agreements) -------
    // Publishes a session that a sign-in has just produced: stores it, makes it the
    // Authenticated state, and lets a token refresh blocked by earlier failures run again. A
    // refresh still running for an earlier session no longer publishes anything.
    void completeSignIn(const UserAuthSession &session);
    // The logout analytics event, when there is an analytics service.
    void trackLogoutEvent(const LogoutEventTracking &event);
    // A keychain failure is logged (with the key, never the value) and counts as no item, or as
    // a failed save.
    std::optional<QString> readKeychainItem(const QString &key) const;
    bool saveKeychainItem(const QString &value, const QString &key);
    void setShowingAgreementPrompt(bool showing);

    friend class UserAuthManagerProbe; // tests reach the storage operations through it

    // --- Sign-in and account code's own members (phone, OAuth, redirects, account) ----------
};
