#include "onboarding/OnboardingManager.h"

#include "core/UserDefaults.h"
#include "platform/PermissionProbe.h"
#include "platform/SystemSettingsOpener.h"

#include <QGuiApplication>

namespace {

QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

const LegacyUserFlag &OnboardingManager::completionFlag()
{
    static const LegacyUserFlag flag(legacyCompletionKey);
    return flag;
}

bool OnboardingManager::isOnboardingCompleted(const std::optional<QString> &userID, UserDefaults &defaults)
{
    return completionFlag().read(userID, defaults);
}

void OnboardingManager::markOnboardingCompleted(const std::optional<QString> &userID, UserDefaults &defaults)
{
    completionFlag().write(userID, true, defaults);
}

OnboardingManager::OnboardingManager(PermissionProbe &probe, SystemSettingsOpener &settingsOpener, QObject *parent)
    : QObject(parent)
    , m_probe(probe)
    , m_settingsOpener(settingsOpener)
{
    checkPermissions();
    // Coming back from the desktop's settings refreshes both flags; the check runs after the
    // activation has been delivered, and not at all once the manager is gone.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                QMetaObject::invokeMethod(this, &OnboardingManager::checkPermissions, Qt::QueuedConnection);
        });
    }
}

void OnboardingManager::checkPermissions()
{
    setIsCheckingPermissions(true);
    checkAccessibilityPermission();
    checkMicrophonePermission();
    notifyPermissionsChanged();
    setIsCheckingPermissions(false);
}

void OnboardingManager::checkAccessibilityPermission()
{
    const bool granted = m_probe.accessibilityTrusted();
    if (granted != m_accessibilityPermissionGranted)
        m_logger.info(QStringLiteral("辅助功能权限状态变化: ") + text(granted));
    setAccessibilityPermissionGranted(granted);
}

void OnboardingManager::checkMicrophonePermission()
{
    const PermissionProbe::MicrophoneAuthorization status = m_probe.microphoneAuthorization();
    const bool granted = status == PermissionProbe::MicrophoneAuthorization::Authorized;
    const bool denied = status == PermissionProbe::MicrophoneAuthorization::Denied;
    if (granted != m_microphonePermissionGranted)
        m_logger.info(QStringLiteral("麦克风权限状态变化: ") + text(granted));
    if (denied != m_microphonePermissionDenied)
        m_logger.info(QStringLiteral("麦克风权限拒绝状态变化: ") + text(denied));
    setMicrophonePermissionGranted(granted);
    setMicrophonePermissionDenied(denied);
}

void OnboardingManager::requestAccessibilityPermission()
{
    m_logger.info(QStringLiteral("用户点击请求辅助功能权限"));
    const bool trusted = m_probe.accessibilityTrusted();
    setAccessibilityPermissionGranted(trusted);
    m_logger.info(QStringLiteral("辅助功能权限请求结果: ") + text(trusted));
    if (trusted) {
        notifyPermissionsChanged();
        return;
    }
    // No prompt can ask for it here: the settings page is the user's only way.
    m_logger.info(QStringLiteral("macOS 14 或更低版本，授权提示可能被阻塞，尝试打开系统设置"));
    m_settingsOpener.open(SystemSettingsOpener::Pane::Accessibility);
}

void OnboardingManager::requestMicrophonePermission()
{
    m_logger.info(QStringLiteral("用户点击请求麦克风权限"));
    switch (m_probe.microphoneAuthorization()) {
    case PermissionProbe::MicrophoneAuthorization::Denied:
        setMicrophonePermissionGranted(false);
        setMicrophonePermissionDenied(true);
        m_logger.info(QStringLiteral("麦克风权限已被拒绝，打开系统设置以引导用户手动授权"));
        openMicrophoneSettings();
        break;
    case PermissionProbe::MicrophoneAuthorization::Authorized:
        setMicrophonePermissionGranted(true);
        setMicrophonePermissionDenied(false);
        break;
    case PermissionProbe::MicrophoneAuthorization::NotDetermined:
        // Nothing to ask: without an input device there is no answer yet, and no refusal.
        setMicrophonePermissionGranted(false);
        setMicrophonePermissionDenied(false);
        m_logger.info(QStringLiteral("麦克风权限请求结果: ") + text(false));
        break;
    }
    notifyPermissionsChanged();
}

void OnboardingManager::openMicrophoneSettings()
{
    if (!m_settingsOpener.open(SystemSettingsOpener::Pane::Microphone))
        m_logger.error(QStringLiteral("无法构建麦克风权限设置 URL"));
}

void OnboardingManager::notifyPermissionsChanged()
{
    if (onPermissionsChanged)
        onPermissionsChanged();
}

void OnboardingManager::setAccessibilityPermissionGranted(bool granted)
{
    if (m_accessibilityPermissionGranted == granted)
        return;
    m_accessibilityPermissionGranted = granted;
    Q_EMIT accessibilityPermissionGrantedChanged(granted);
}

void OnboardingManager::setMicrophonePermissionGranted(bool granted)
{
    if (m_microphonePermissionGranted == granted)
        return;
    m_microphonePermissionGranted = granted;
    Q_EMIT microphonePermissionGrantedChanged(granted);
}

void OnboardingManager::setIsCheckingPermissions(bool checking)
{
    if (m_isCheckingPermissions == checking)
        return;
    m_isCheckingPermissions = checking;
    Q_EMIT isCheckingPermissionsChanged(checking);
}

void OnboardingManager::setMicrophonePermissionDenied(bool denied)
{
    if (m_microphonePermissionDenied == denied)
        return;
    m_microphonePermissionDenied = denied;
    Q_EMIT microphonePermissionDeniedChanged(denied);
}

#include "moc_OnboardingManager.cpp"
