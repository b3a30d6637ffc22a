#include "dashboard/DashboardToasts.h"

DashboardToasts::DashboardToasts(DelayedCalls &delays, QObject *parent)
    : QObject(parent)
    , m_delays(delays)
{
}

template<typename Content>
void DashboardToasts::show(Content &content, QUuid &token, Content value, std::chrono::milliseconds duration)
{
    const QUuid showing = QUuid::createUuid();
    token = showing;
    content = std::move(value);
    Q_EMIT changed();
    // Only the newest showing of a kind takes its toast down.
    m_delays.after(duration, this, [this, &content, &token, showing] {
        if (token != showing)
            return;
        content.reset();
        Q_EMIT changed();
    });
}

void DashboardToasts::showHomeToast(const QString &message)
{
    show(m_homeToastMessage, m_homeToastToken, std::optional(message), homeToastDuration);
}

void DashboardToasts::showRetryToast(const QString &message)
{
    show(m_retryToastMessage, m_retryToastToken, std::optional(message), retryToastDuration);
}

void DashboardToasts::showDictionaryToast(const GlobalToastPresentation &presentation, std::chrono::milliseconds duration)
{
    show(m_dictionaryToast, m_dictionaryToastToken, std::optional(presentation), duration);
}

std::optional<SystemPermission> DashboardToasts::missingPermission() const
{
    if (!m_permissionState.accessibilityGranted)
        return SystemPermission::accessibility;
    if (!m_permissionState.microphoneGranted)
        return SystemPermission::microphone;
    return std::nullopt;
}

void DashboardToasts::setPermissionState(const PermissionStates &states)
{
    m_permissionState = states;
    refreshPermissionToast();
}

void DashboardToasts::refreshPermissionToast()
{
    const std::optional<SystemPermission> missing = missingPermission();
    if (!missing) {
        m_suppressedPermission.reset();
        setActivePermissionToast(std::nullopt);
        return;
    }
    if (m_suppressedPermission == missing)
        return;
    setActivePermissionToast(missing);
}

void DashboardToasts::hidePermissionToast()
{
    setActivePermissionToast(std::nullopt);
}

void DashboardToasts::suppressPermission(SystemPermission permission)
{
    m_suppressedPermission = permission;
    hidePermissionToast();
}

void DashboardToasts::clearPermissionSuppression()
{
    m_suppressedPermission.reset();
}

void DashboardToasts::setActivePermissionToast(std::optional<SystemPermission> permission)
{
    if (m_activePermissionToast == permission)
        return;
    m_activePermissionToast = permission;
    Q_EMIT changed();
}

#include "moc_DashboardToasts.cpp"
