#pragma once

#include "app/LaunchContextDetectionDebugInfo.h"
#include "app/LoginSessionFingerprint.h"

class ProcessSessionFacts;

// Decides once per process whether the program was started automatically at login or by the
// user. The first rule that applies decides:
//   "PELLIN_FORCE_AUTO_LAUNCH_CONTEXT" = "1"              automatic
//   an argument "--auto-launch"                            automatic
//   "PELLIN_FORCE_AUTO_LAUNCH_CONTEXT" = "0"              manual
//   launch at login off                                    manual
//   both fingerprints known and different (a new session) automatic
//   otherwise                                              automatic when the parent is one of
//                                                          the session's starters, else manual
// Whether the program was active and the uptime are only reported.
struct LaunchContextDetector
{
    static inline const QString autoLaunchOverrideVariable = QStringLiteral("PELLIN_FORCE_AUTO_LAUNCH_CONTEXT");
    static inline const QString autoLaunchArgument = QStringLiteral("--auto-launch");
    // The processes that start programs of a login session: the system and user service
    // managers, and the desktop sessions' own autostart runners.
    static const QStringList systemParentNames;

    ProcessSessionFacts &facts;
    bool isLaunchAtLoginEnabled = false;
    bool isAppActiveAtLaunch = false;
    std::optional<LoginSessionFingerprint> currentFingerprint;
    std::optional<LoginSessionFingerprint> lastSeenFingerprint;

    LaunchContextDetectionDebugInfo detect() const;

private:
    LaunchContext decide(const LaunchContextDetectionDebugInfo &info) const;
};
