#pragma once

#include "core/RodaLogger.h"

class GlobalKeyboard;
class HotkeyManager;
class HotkeyScheduler;
class PermissionProbe;
class RecordingViewModel;
class SettingsStore;
class SystemSettingsOpener;
class UsageAnalyticsService;
class UserAuthManager;
class UserDefaults;

// What the onboarding window reaches of the rest of the program. Every service outlives the
// window; the composition root fills this in from its environment, tests from fakes.
struct OnboardingServices
{
    PermissionProbe &permissionProbe;
    SystemSettingsOpener &settingsOpener;
    GlobalKeyboard &keyboard;
    UsageAnalyticsService &analytics;
    UserAuthManager &authManager;
    UserDefaults &defaults; // the standard user defaults
    SettingsStore &settingsStore;
    HotkeyManager &hotkeyManager;
    RecordingViewModel &recordingViewModel;
    HotkeyScheduler &scheduler; // the clock of the automatic step forward
    RodaLogger logger;          // the shared logger
};
