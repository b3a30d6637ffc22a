#pragma once

#include "ui/settings/HotkeyCaptureSlotState.h"
#include "ui/settings/HotkeyTooltipState.h"

#include "audio/AudioInputDeviceManager.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "input/hotkeys/HotkeyManager.h"
#include "overlays/RecordingViewModel.h"
#include "personas/UserPreferenceCoordinator.h"
#include "platform/MemoryKeychain.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeKeyboardInputSources.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "settings/SettingsViewModel.h"
#include "settings/StartupSilentHomeExperimentProviding.h"

#include <QCoreApplication>
#include <QTemporaryDir>

class NoExperiment : public StartupSilentHomeExperimentProviding
{
};

// A settings model over a settings file of its own and fakes of the keyboard and the devices.
struct SettingsWorld
{
    SettingsWorld()
        : keychain(keychainBackend, QStringLiteral("com.kesto.agent"))
        , defaults(folder.path() + QStringLiteral("/defaults.json"))
        , store(defaults, keychain, &UserPreferenceCoordinator::normalizedHotwordEntries)
        , hotkeys(keyboard, inputSources, RodaLogger(QStringLiteral("hotkey")))
        , inputDevices(devices)
        , analytics(UsageAnalyticsService::Configuration{QStringLiteral("view-gallery")}, reporter,
                    RodaLogger(QStringLiteral("analytics")))
        , model({store, hotkeys, inputDevices, analytics, experiment}, RodaLogger(QStringLiteral("settings")))
    {
    }

    // Lets the model take the store's records and the hotkey manager finish its work.
    static void settle() { QCoreApplication::processEvents(); }

    QTemporaryDir folder;
    MemoryKeychain keychainBackend;
    KeychainService keychain;
    UserDefaults defaults;
    SettingsStore store;
    FakeGlobalKeyboard keyboard;
    FakeKeyboardInputSources inputSources;
    HotkeyManager hotkeys;
    FakeAudioDeviceSystem devices;
    AudioInputDeviceManager inputDevices;
    RecordingAnalyticsReporter reporter;
    UsageAnalyticsService analytics;
    NoExperiment experiment;
    SettingsViewModel model;
    HotkeyCaptureSlotState captureSlot;
    HotkeyTooltipState tooltips;
    RecordingViewModel recording;
};
