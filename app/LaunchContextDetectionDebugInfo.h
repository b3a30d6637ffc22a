#pragma once

#include "app/LaunchContext.h"

#include <QString>
#include <QStringList>

#include <optional>

// The launch-context decision with every value it was made from, for diagnostics.
struct LaunchContextDetectionDebugInfo
{
    LaunchContext context = LaunchContext::ManualLaunch;
    qint32 parentPID = 0;
    // Lower-cased; empty when it cannot be read.
    QString parentProcessName;
    std::optional<quint32> currentSessionID;
    std::optional<quint32> lastSeenSessionID;
    std::optional<double> currentBootTimeSince1970;
    std::optional<double> lastSeenBootTimeSince1970;
    bool isLaunchAtLoginEnabled = false;
    bool isAppActiveAtLaunch = false;
    double systemUptime = 0;
    QStringList arguments;
    // The value of "PELLIN_FORCE_AUTO_LAUNCH_CONTEXT" when it is set.
    std::optional<QString> autoLaunchOverride;
};
