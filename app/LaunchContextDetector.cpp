#include "app/LaunchContextDetector.h"

#include "platform/ProcessSessionFacts.h"

const QStringList LaunchContextDetector::systemParentNames{
    QStringLiteral("systemd"),          QStringLiteral("gnome-session-binary"), QStringLiteral("gnome-session"),
    QStringLiteral("ksmserver"),        QStringLiteral("plasma_session"),       QStringLiteral("xfce4-session"),
    QStringLiteral("lxsession"),        QStringLiteral("lxqt-session"),         QStringLiteral("mate-session"),
    QStringLiteral("cinnamon-session"),
};

LaunchContextDetectionDebugInfo LaunchContextDetector::detect() const
{
    LaunchContextDetectionDebugInfo info;
    info.autoLaunchOverride = facts.environmentVariable(autoLaunchOverrideVariable);
    info.parentPID = facts.parentProcessID();
    info.parentProcessName = facts.processName(info.parentPID).value_or(QString()).toLower();
    info.arguments = facts.arguments();
    info.isLaunchAtLoginEnabled = isLaunchAtLoginEnabled;
    info.isAppActiveAtLaunch = isAppActiveAtLaunch;
    info.systemUptime = facts.systemUptime();
    if (currentFingerprint) {
        info.currentSessionID = currentFingerprint->sessionID;
        info.currentBootTimeSince1970 = currentFingerprint->bootTimeSince1970;
    }
    if (lastSeenFingerprint) {
        info.lastSeenSessionID = lastSeenFingerprint->sessionID;
        info.lastSeenBootTimeSince1970 = lastSeenFingerprint->bootTimeSince1970;
    }
    info.context = decide(info);
    return info;
}

LaunchContext LaunchContextDetector::decide(const LaunchContextDetectionDebugInfo &info) const
{
    if (info.autoLaunchOverride == QStringLiteral("1"))
        return LaunchContext::AutoLaunch;
    if (info.arguments.contains(autoLaunchArgument))
        return LaunchContext::AutoLaunch;
    if (info.autoLaunchOverride == QStringLiteral("0"))
        return LaunchContext::ManualLaunch;
    if (!isLaunchAtLoginEnabled)
        return LaunchContext::ManualLaunch;
    if (currentFingerprint && lastSeenFingerprint && *currentFingerprint != *lastSeenFingerprint)
        return LaunchContext::AutoLaunch;
    return systemParentNames.contains(info.parentProcessName) ? LaunchContext::AutoLaunch : LaunchContext::ManualLaunch;
}
