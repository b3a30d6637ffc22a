#include "tests/settings/SettingsModelFixture.h"

#include "personas/UserPreferenceService.h"

#include <QCoreApplication>

void SettingsModelTest::SetUp()
{
    PersonaCoordinatorTest::SetUp();
    hotkeyManager = std::make_unique<HotkeyManager>(keyboard, inputSources, RodaLogger(QStringLiteral("hotkey")));
    inputDeviceManager = std::make_unique<AudioInputDeviceManager>(devices);
    preferences = std::make_unique<UserPreferenceCoordinator>(
        std::make_shared<UserPreferenceService>(RodaLogger(QStringLiteral("userprefs.api"))), *settingsStore, sessions,
        RodaLogger(QStringLiteral("userprefs")));
    selection = std::make_unique<PersonaSelectionService>(*settingsStore, *coordinator);
    model = makeModel();
    settle();
    announced();
}

void SettingsModelTest::TearDown()
{
    model.reset();
    selection.reset();
    preferences.reset();
    inputDeviceManager.reset();
    hotkeyManager.reset();
    PersonaCoordinatorTest::TearDown();
}

std::unique_ptr<SettingsViewModel> SettingsModelTest::makeModel(bool withAccountServices)
{
    SettingsViewModel::Services services{*settingsStore, *hotkeyManager, *inputDeviceManager, *analytics, experiment};
    if (withAccountServices) {
        services.userPreferences = preferences.get();
        services.personaCoordinator = coordinator.get();
        services.personaSelectionService = selection.get();
    }
    auto made = std::make_unique<SettingsViewModel>(services, RodaLogger(QStringLiteral("settings")));
    QObject::connect(made.get(), &SettingsViewModel::changed,
                     [this](SettingsViewModel::Property property) { m_announced.append(property); });
    return made;
}

void SettingsModelTest::settle()
{
    // The store's records reach the model queued; one pass delivers every one posted so far.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QList<SettingsViewModel::Property> SettingsModelTest::announced()
{
    return std::exchange(m_announced, {});
}
