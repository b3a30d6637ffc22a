#pragma once

#include "account/GoogleAuthManager.h"
#include "account/OAuthCallbackPayload.h"
#include "account/OAuthProvider.h"
#include "account/UserAuthSession.h"
#include "account/UserAuthState.h"
#include "account/UserSessionProviding.h"

#include "referral/FissionSessionAccess.h"

#include "core/ProgramQuit.h"
#include "core/RodaLogger.h"

#include "async/TaskHandle.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

class FissionService;
struct FissionStatus;
class KeychainService;
class LogoutEventTracking;
class QEventLoop;
class UserAuthService;
class UrlOpener;
class UserDefaults;
class UsageAnalyticsService;
struct LoginGoogleAuthResponse;

// The one owner of the user's sign-in state. It restores the stored session while it is built,
// so the first state anybody sees is Authenticated or Unauthenticated; every sign-in, refresh,
// profile change and sign-out goes through it, and it keeps the request layer's shared
// credentials in step with the published state. Lives on the main thread; its coroutines resume
// there after every wait.
//
// Stored values: the tokens in the keychain ("roda_auth_access_token", "roda_auth_refresh_token",
// "roda_auth_asr_access_token"), every other field of the session and the agreement decision in
// the user defaults under "roda_auth_..." keys (instants as seconds since 1970).
class UserAuthManager
    : public QObject
    , public UserSessionProviding
    , public FissionSessionAccess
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
    // The program's quit; not owned. Once it has begun no token exchange starts: a caller joins
    // the one under way, or goes without, as when an exchange is given up.
    void setProgramQuit(const ProgramQuit *quit) { m_programQuit = quit; }

    // --- State, published -------------------------------------------------------------------
    const UserAuthState &state() const { return m_state; }
    // The session of the Authenticated state.
    std::optional<UserAuthSession> currentSession() const override;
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
    std::optional<QString> authorizationHeaderValue() const override;
    bool isSignedIn() const override { return m_state.isAuthenticated(); }
    // Renews the access token when it expires within 120 s (or always, when forced), then the
    // entitlement and the profile when due. Overlapping calls share one token refresh. Never throws.
    // A failed step is logged and tracked; one given up (the quit ends the calls in flight,
    // cancelled) is neither, and leaves the session as a failure does.
    QCoro::Task<void> refreshSessionIfNeeded(bool force) override;
    // Lets a token exchange under way finish, for at most `limit` of real time, on an event loop of
    // its own; whether none is left. The service retires the refresh token it was given as soon as
    // it answers, so the quit waits so for the answer, which the exchange stores.
    bool waitForTokenExchange(std::chrono::milliseconds limit);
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
    // Where a browser sign-in opens the provider's page; not owned. Without one, starting a
    // browser sign-in only shows an error message.
    void setUrlOpener(UrlOpener *opener) { m_urlOpener = opener; }
    void setOAuthSettings(OAuthSettings settings) { m_oauth.setSettings(std::move(settings)); }
    QString googleRedirectScheme() const { return m_oauth.googleRedirectScheme(); }
    // Opens the provider's authorisation page for a new sign-in with a fresh random state; only
    // the redirect that carries that state is accepted, once.
    void startOAuthSignIn(OAuthProvider provider);
    // A provider's redirect. While signed in it changes nothing. Otherwise a redirect that does
    // not belong to the pending sign-in shows "the sign-in was tampered with"; an error redirect
    // shows our own retry text (never the sender's); a code is exchanged for a session.
    QCoro::Task<void> handleGoogleOAuthCallback(OAuthCallbackPayload payload);
    QCoro::Task<void> handleUlkaOAuthCallback(OAuthCallbackPayload payload);
    // A browser sign-in redirect: browser sign-in is switched off, so none is ever expected.
    // While signed out it shows the "missing credentials" message; while signed in nothing.
    void handleLoginCallback(const QUrl &url);

    // --- Account ----------------------------------------------------------------------------
    // (user name update, account deletion and the data-optimisation opt-in are declared below)
    // Each throws AppHttpServiceError RequestFailed with a localised text for input it refuses
    // or a missing session, and passes on the user API's errors.
    // Sets the display name (trimmed); a sign-out or an account switch meanwhile drops it locally.
    QCoro::Task<void> updateUserName(QString name);
    // Deletes the account when `tailNumber` holds at least 4 decimal digits (any script's
    // decimal digits, sent as ASCII ones), then signs out with a confirmation message.
    QCoro::Task<void> writeOffAccount(QString tailNumber, int version);
    // The service's deletion notice, trimmed; nothing when there is none to show. Never throws.
    QCoro::Task<std::optional<QString>> fetchAccountWriteOffNotice();
    // The service's result flag of the write.
    QCoro::Task<bool> setOptimizeDataConfig(bool enabled);
    // Whether the user is opted in (also when the service has no value for it).
    QCoro::Task<bool> getOptimizeDataConfig();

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

    // One token exchange at a time: a caller that finds one running for the same session awaits
    // it instead of sending the refresh token again (the service rotates refresh tokens, so a
    // second exchange of the same one would be refused). The exchange stores and publishes the
    // new tokens itself, unless the session was invalidated meanwhile. Throws what made it fail.
    QCoro::Task<UserAuthSession> sharedTokenRefresh(UserAuthSession session, bool force);
    static QCoro::Task<UserAuthSession> runTokenRefresh(QPointer<UserAuthManager> self, UserAuthSession session, bool force,
                                                        QUuid startID);
    // Ends `loop`, when it is still there, once the exchange has ended, either way.
    static QCoro::Task<void> quitWhenFinished(QCoro::Task<UserAuthSession> exchange, QPointer<QEventLoop> loop);
    // The session with the new token pair of the service's refresh answer; stores nothing.
    QCoro::Task<UserAuthSession> refreshTokens(UserAuthSession session);
    void reportTokenRefreshFailure(const std::exception_ptr &error, bool force);
    // What the request layer awaits when a call met an expired access token: the new token, not
    // the entitlement and profile steps, which go on by themselves. Throws the exchange's error, and
    // OrvNetworkError TokenExpired when nobody is signed in or the user signed out meanwhile.
    QCoro::Task<void> refreshSessionForRequestLayer();
    // The session with what the status answer changed, or nothing when it changed nothing.
    static std::optional<UserAuthSession> applyStatus(const UserAuthSession &session, const FissionStatus &status,
                                                      const QDateTime &at);
    static std::optional<QDateTime> entitlementDate(const QString &text);
    // The restored session's entitlement, fetched once per launch after construction.
    void startPostRestoreFollowUp();

    async::TaskHandle<UserAuthSession> m_tokenRefresh;
    QUuid m_tokenRefreshInvalidationID;
    QPointer<const ProgramQuit> m_programQuit;

    friend class UserAuthSessionAuthority;
    friend class UserAuthManagerProbe; // tests reach the storage operations through it

    // --- Sign-in and account code's own members (phone, OAuth, redirects, account) ----------
    QCoro::Task<void> handleOAuthCallback(OAuthProvider provider, OAuthCallbackPayload payload);
    // The provider's code for tokens at the user API; true when signed in.
    QCoro::Task<bool> exchangeAuthorizationCode(OAuthProvider provider, QString code, QString state);
    QCoro::Task<bool> completeOAuthSignIn(LoginGoogleAuthResponse response);
    // Sets the Unauthenticated state with the localised text of `key`.
    void showLocalizedLoginMessage(const char *key);
    void countFailedLogin(const std::exception_ptr &error);
    // A session just issued by a sign-in call, valid from now for the tokens' lifetimes.
    UserAuthSession newSignInSession(const QString &accessToken, const QString &refreshToken, const QString &userID,
                                     const std::optional<QString> &userName, std::optional<bool> firstLogin) const;
    // Fetches the new session's entitlement and profile, then publishes it; false when the
    // manager went away meanwhile.
    QCoro::Task<bool> finishSignIn(UserAuthSession session, QString context);

    GoogleAuthManager m_oauth;
    UrlOpener *m_urlOpener = nullptr;
};
