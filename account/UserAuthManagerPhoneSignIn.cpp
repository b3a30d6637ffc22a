// The phone sign-in of UserAuthManager: the code request, the sign-in with number and code, the
// count of wrong codes, and the message of the signed-out state.

#include "account/UserAuthManager.h"

#include "account/SignInFailure.h"
#include "account/UserAuthResponses.h"
#include "account/UserAuthService.h"

#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "services/AppHttpServiceError.h"

#include <QPointer>

namespace {

const QString missingInputMessage = QStringLiteral("请输入手机号和验证码。");
const QString wrongCodeMessage = QStringLiteral("验证码有误");
const QString tooManyWrongCodesMessage = QStringLiteral("登录失败");

// The answer to a sign-in call that means "expired refresh token" elsewhere; answered to the
// sign-in itself it can only be about the code the user typed.
constexpr qint64 rejectedCredentialCode = 400000;

bool mentionsVerificationCode(const QString &text)
{
    const QString normalized = text.trimmed().toLower();
    if (normalized.isEmpty())
        return false;
    for (const char *needle : {"验证码", "verification code", "verify code", "sms code", "otp", "invalid code"}) {
        if (normalized.contains(QString::fromUtf8(needle)))
            return true;
    }
    return false;
}

bool isInvalidVerificationCodeError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppHttpServiceError &serviceError) {
        switch (serviceError.kind()) {
        case AppHttpServiceError::Kind::RequestFailed:
        case AppHttpServiceError::Kind::ServiceError:
            return serviceError.message() && mentionsVerificationCode(*serviceError.message());
        case AppHttpServiceError::Kind::InvalidResponse:
            return false;
        }
    } catch (const async::Error &other) {
        return mentionsVerificationCode(other.localizedDescription());
    } catch (const std::exception &other) {
        return mentionsVerificationCode(QString::fromUtf8(other.what()));
    }
    return false;
}

bool isWrongCode(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppHttpServiceError &serviceError) {
        if (serviceError.kind() == AppHttpServiceError::Kind::ServiceError
            && serviceError.serviceCode() == rejectedCredentialCode)
            return true;
    } catch (...) {
    }
    return isInvalidVerificationCodeError(error);
}

} // namespace

QCoro::Task<bool> UserAuthManager::requestVerificationCode(QString phoneNumber)
{
    QPointer<UserAuthManager> self(this);
    const std::shared_ptr<UserAuthService> service = m_service;
    const bool sent = co_await service->sendVerificationCode(phoneNumber, m_deviceID);
    if (!sent && self)
        m_logger.error(QStringLiteral("send login code returned result=false"));
    co_return sent;
}

QCoro::Task<bool> UserAuthManager::login(QString phone, QString code)
{
    const QString trimmedPhone = phone.trimmed();
    const QString trimmedCode = code.trimmed();
    if (trimmedPhone.isEmpty() || trimmedCode.isEmpty()) {
        stateTransition(UserAuthState::unauthenticated(missingInputMessage));
        co_return false;
    }
    stateTransition(UserAuthState::authorizing());

    QPointer<UserAuthManager> self(this);
    const std::shared_ptr<UserAuthService> service = m_service;
    std::optional<UserLoginResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await service->loginWithPhone(trimmedPhone, trimmedCode, m_deviceID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        countFailedLogin(failure);
        co_return false;
    }

    if (response->firstLogin.value_or(false) && m_analyticsService)
        m_analyticsService->track(UsageAnalyticsEvent::registerSubmit(true, std::nullopt));
    const UserAuthSession session = newSignInSession(response->accessToken, response->refreshToken, response->userId,
                                                     response->userName, response->firstLogin);
    // A browser sign-in left open must not replace this session later.
    m_oauth.cancelPendingSignIn();
    m_invalidCodeAttemptCount = 0;
    co_return co_await finishSignIn(session, QStringLiteral("login"));
}

void UserAuthManager::countFailedLogin(const std::exception_ptr &error)
{
    QString message;
    if (isWrongCode(error)) {
        ++m_invalidCodeAttemptCount;
        message = m_invalidCodeAttemptCount < invalidCodeFailureThreshold ? wrongCodeMessage : tooManyWrongCodesMessage;
    } else {
        m_invalidCodeAttemptCount = 0;
        message = signInFailureText(error);
    }
    stateTransition(UserAuthState::unauthenticated(message));
}

void UserAuthManager::clearLoginMessage()
{
    if (m_state.isUnauthenticated())
        stateTransition(UserAuthState::unauthenticated());
}

void UserAuthManager::showLoginMessage(const QString &message)
{
    const QString trimmed = message.trimmed();
    if (!trimmed.isEmpty())
        stateTransition(UserAuthState::unauthenticated(trimmed));
}
