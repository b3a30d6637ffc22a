#pragma once

#include "settings/SettingsViewModel.h"
#include "settings/StartupSilentHomeExperimentProviding.h"
#include "tests/personas/PersonaCoordinatorFixture.h"

#include "audio/AudioInputDeviceManager.h"
#include "input/hotkeys/HotkeyManager.h"
#include "personas/PersonaSelectionService.h"
#include "personas/UserPreferenceCoordinator.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeKeyboardInputSources.h"

#include <QList>

#include <memory>

class SilentHomeExperiment : public StartupSilentHomeExperimentProviding
{
};

// The settings model as the composition root makes it: the fixture's settings store (a user
// defaults file of the test's own), the persona and hot-word services against the dev service,
// a hotkey manager on a fake keyboard and the input-device manager on fake devices.
class SettingsModelTest : public PersonaCoordinatorTest
{
protected:
    static inline const QString signedInUser = QStringLiteral("42");

    void SetUp() override;
    void TearDown() override;

    // A model over the fixture's services; without the persona and hot-word services unless
    // `withAccountServices`.
    std::unique_ptr<SettingsViewModel> makeModel(bool withAccountServices = true);
    // Runs the event loop until the model has taken the store's last record.
    void settle();
    // The properties the model announced since the last call.
    QList<SettingsViewModel::Property> announced();

    FakeGlobalKeyboard keyboard;
    FakeKeyboardInputSources inputSources;
    std::unique_ptr<HotkeyManager> hotkeyManager;
    FakeAudioDeviceSystem devices;
    std::unique_ptr<AudioInputDeviceManager> inputDeviceManager;
    SilentHomeExperiment experiment;
    std::unique_ptr<UserPreferenceCoordinator> preferences;
    std::unique_ptr<PersonaSelectionService> selection;
    std::unique_ptr<SettingsViewModel> model;
    QList<SettingsViewModel::Property> m_announced;
};
