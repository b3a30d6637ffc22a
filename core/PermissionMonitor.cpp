#include "core/PermissionMonitor.h"

#include "core/Localization.h"
#include "platform/PermissionProbe.h"
#include "platform/SystemSettingsOpener.h"

namespace SystemPermissions {

QString requiredMessage(SystemPermission permission)
{
    return localizedString(permission == SystemPermission::accessibility
                               ? QStringLiteral("roda_dashboard_permission_accessibility_required")
                               : QStringLiteral("roda_dashboard_permission_microphone_required"));
}

QString disabledToastMessage(SystemPermission permission)
{
    return localizedString(permission == SystemPermission::accessibility
                               ? QStringLiteral("roda_dashboard_permission_accessibility_disabled_toast")
                               : QStringLiteral("roda_dashboard_permission_microphone_disabled_toast"));
}

void openSystemSettings(SystemPermission permission, SystemSettingsOpener &opener)
{
    opener.open(permission == SystemPermission::accessibility ? SystemSettingsOpener::Pane::Accessibility
                                                              : SystemSettingsOpener::Pane::Microphone);
}

} // namespace SystemPermissions

PermissionMonitor::PermissionMonitor(PermissionProbe &probe, QObject *parent)
    : QObject(parent)
    , m_probe(probe)
    , m_states(currentStates(probe))
    , m_previousStates(m_states)
{
}

PermissionStates PermissionMonitor::currentStates(PermissionProbe &probe)
{
    const PermissionProbe::MicrophoneAuthorization microphone = probe.microphoneAuthorization();
    return {probe.accessibilityTrusted(), microphone == PermissionProbe::MicrophoneAuthorization::Authorized,
            microphone == PermissionProbe::MicrophoneAuthorization::Denied};
}

void PermissionMonitor::setLatestMissingEvent(std::optional<SystemPermission> event)
{
    if (m_latestMissingEvent == event)
        return;
    m_latestMissingEvent = event;
    Q_EMIT latestMissingEventChanged(event);
}

void PermissionMonitor::apply(const PermissionStates &states)
{
    if (states == m_states)
        return;
    m_states = states;
    Q_EMIT statesChanged(states);
    if (m_previousStates.accessibilityGranted && !states.accessibilityGranted)
        setLatestMissingEvent(SystemPermission::accessibility);
    else if (m_previousStates.microphoneGranted && !states.microphoneGranted)
        setLatestMissingEvent(SystemPermission::microphone);
    m_previousStates = states;
}

void PermissionMonitor::refresh()
{
    apply(currentStates(m_probe));
}

#include "moc_PermissionMonitor.cpp"
