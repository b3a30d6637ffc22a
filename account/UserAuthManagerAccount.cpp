// The account operations of UserAuthManager: the user name, the account deletion with its
// notice, and the data-optimisation opt-in.

#include "account/UserAuthManager.h"

#include "account/DecimalDigits.h"
#include "account/SignInFailure.h"
#include "account/UserAuthResponses.h"
#include "account/UserAuthService.h"

#include "core/Localization.h"
#include "services/AppHttpServiceError.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qsizetype minimumTailDigits = 4;

// An opt-in value the service uses: 1 opted in, 2 opted out.
constexpr qint64 optedIn = 1;

[[noreturn]] void refuse(const char *key)
{
    throw AppHttpServiceError::requestFailed(localizedString(QString::fromLatin1(key)));
}

QString logValue(const std::optional<bool> &value)
{
    return value ? (*value ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("nil");
}

QString logValue(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("nil");
}

QString logValue(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("nil");
}

QString describeConfig(const UserProfileConfig &config)
{
    return QStringLiteral("vmInit=%1 userManual=%2 optimizeData=%3 optimizePalvorin=%4 saveVmData=%5")
        .arg(logValue(config.vmInit), logValue(config.userManual), logValue(config.optimizeData),
             logValue(config.optimizePalvorin), logValue(config.saveVmData));
}

} // namespace

QCoro::Task<void> UserAuthManager::updateUserName(QString name)
{
    if (!m_state.isAuthenticated())
        refuse("auth_user_name_set_requires_login");
    const UserAuthSession starting = *m_state.session;
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        refuse("auth_user_name_empty");
    const QString deviceID = starting.deviceID.value_or(m_deviceID).trimmed();
    if (deviceID.isEmpty())
        refuse("auth_user_name_missing_device_id");

    QPointer<UserAuthManager> self(this);
    const std::shared_ptr<UserAuthService> service = m_service;
    const bool stored = co_await service->setUserName(trimmedName, deviceID);
    if (!stored)
        refuse("auth_user_name_update_failed_retry_later");
    // The user may have signed out or switched accounts while the service answered.
    if (!self || !m_state.isAuthenticated() || m_state.session->userID != starting.userID)
        co_return;
    const UserAuthSession updated = m_state.session->updatingProfile(std::nullopt, trimmedName);
    persistSession(updated);
    stateTransition(UserAuthState::authenticated(updated));
    m_logger.info(QStringLiteral("user profile update completed result=true name_length=%1").arg(trimmedName.size()));
}

QCoro::Task<void> UserAuthManager::writeOffAccount(QString tailNumber, int version)
{
    const QString digits = decimalDigits(tailNumber.trimmed());
    if (digits.size() < minimumTailDigits)
        refuse("auth_account_write_off_phone_digits_required");

    QPointer<UserAuthManager> self(this);
    co_await refreshSessionIfNeeded(true);
    if (!self)
        co_return;
    if (!m_state.isAuthenticated())
        refuse("auth_logout_overseas_requires_login");
    const UserAuthSession session = *m_state.session;
    m_logger.info(QStringLiteral("attempting account write-off for user ") + maskedPersonalValue(session.userID));

    const std::shared_ptr<UserAuthService> service = m_service;
    const std::optional<QString> deviceID = session.deviceID.value_or(m_deviceID);
    const bool deleted = co_await service->writeOffAccount(session.userID, digits, version, deviceID, session.accessToken);
    if (!deleted)
        refuse("auth_account_write_off_incomplete_retry_or_contact_admin");
    if (!self)
        co_return;
    m_logger.info(QStringLiteral("account write-off succeeded, clearing local session"));
    signOut(localizedString(QStringLiteral("auth_account_write_off_success")));
}

QCoro::Task<std::optional<QString>> UserAuthManager::fetchAccountWriteOffNotice()
{
    if (!m_state.isAuthenticated()) {
        m_logger.error(QStringLiteral("fetch account write-off notice skipped: no active session"));
        co_return std::nullopt;
    }
    QPointer<UserAuthManager> self(this);
    const std::shared_ptr<UserAuthService> service = m_service;
    const QStringList keys = {UserAuthService::writeOffNoticeKey};
    const QString authorization = QStringLiteral("Bearer ") + m_state.session->accessToken;
    std::optional<UserContentResourceResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await service->fetchContentResources(keys, authorization);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        m_logger.error(QStringLiteral("fetch account write-off notice failed error=") + signInFailureText(failure));
        co_return std::nullopt;
    }
    const auto item = std::find_if(
        response->resources.cbegin(), response->resources.cend(),
        [](const UserContentResourceItem &resource) { return resource.resourceKey == UserAuthService::writeOffNoticeKey; });
    if (item == response->resources.cend()) {
        m_logger.error(QStringLiteral("fetch account write-off notice fallback: target resource missing"));
        co_return std::nullopt;
    }
    const QString notice = item->content.value_or(QString()).trimmed();
    if (notice.isEmpty()) {
        m_logger.error(QStringLiteral("fetch account write-off notice fallback: target resource content empty"));
        co_return std::nullopt;
    }
    m_logger.info(QStringLiteral("fetch account write-off notice succeeded chars=%1").arg(notice.size()));
    co_return notice;
}

QCoro::Task<bool> UserAuthManager::setOptimizeDataConfig(bool enabled)
{
    if (!m_state.isAuthenticated())
        refuse("auth_user_config_requires_login");
    QPointer<UserAuthManager> self(this);
    const std::shared_ptr<UserAuthService> service = m_service;
    const UserConfigResponse response = co_await service->setUserConfig(enabled);
    if (self)
        m_logger.info(QStringLiteral("set user config response: result=%1 %2")
                          .arg(logValue(std::optional<bool>(response.result)), describeConfig(response.config)));
    co_return response.result;
}

QCoro::Task<bool> UserAuthManager::getOptimizeDataConfig()
{
    QPointer<UserAuthManager> self(this);
    co_await refreshSessionIfNeeded(true);
    if (!self)
        co_return false;
    if (!m_state.isAuthenticated())
        refuse("auth_user_config_fetch_requires_login");
    const std::shared_ptr<UserAuthService> service = m_service;
    const QString deviceID = m_state.session->deviceID.value_or(m_deviceID);
    const UserProfile profile = co_await service->fetchUserProfile(std::nullopt, deviceID);
    const std::optional<qint64> value = profile.config ? profile.config->optimizePalvorin : std::nullopt;
    const qint64 optimize = value.value_or(optedIn);
    if (self) {
        const std::optional<QString> phone = profile.resolvedPhoneNumber();
        m_logger.info(QStringLiteral("user profile response: userId=%1 userName=%2 phone=%3 isGuest=%4")
                          .arg(profile.userId ? maskedPersonalValue(*profile.userId) : QStringLiteral("nil"),
                               logValue(profile.userName), phone ? maskedPersonalValue(*phone) : QStringLiteral("nil"),
                               logValue(profile.isGuest)));
        m_logger.info(profile.config ? QStringLiteral("user profile config: ") + describeConfig(*profile.config)
                                     : QStringLiteral("user profile config: nil"));
        m_logger.info(QStringLiteral("get user config from profile optimize_palvorin=%1").arg(optimize));
    }
    co_return optimize == optedIn;
}
