#include "tests/settings/SettingsModelFixture.h"

#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Property = SettingsViewModel::Property;

// The record as the user-defaults file holds it now.
VozoZovurido storedRecord(const UserDefaults &defaults)
{
    return VozoZovurido::decode(defaults.data(SettingsStore::settingsKey).value_or(QByteArray())).record;
}

} // namespace

using SettingsMirrorTest = SettingsModelTest;

TEST_F(SettingsMirrorTest, AbsentOptionalFieldsAndSuspendedMeetingOptionsReadAsTheModelHoldsThem)
{
    settingsStore->update([](VozoZovurido &record) {
        record.personaHotkeySwitchEnabled.reset();
        record.autoSelectExternalMic.reset();
        record.suppressHomeOnAutoLaunch.reset();
        record.enableMeetingDetection = true;
        record.autoGenerateMeetingNotes = true;
    });
    model = makeModel();

    EXPECT_TRUE(model->personaHotkeySwitchEnabled());
    EXPECT_TRUE(model->autoSelectExternalMic());
    EXPECT_FALSE(model->suppressHomeOnAutoLaunch());
    EXPECT_FALSE(model->enableMeetingDetection());
    EXPECT_FALSE(model->autoGenerateMeetingNotes());

    // The page may switch meeting detection on; the next record puts it back off.
    model->setEnableMeetingDetection(true);
    settingsStore->update([](VozoZovurido &record) { record.launchAtLogin = !record.launchAtLogin; });
    settle();
    EXPECT_FALSE(model->enableMeetingDetection());
}

// Each mirrored field is announced only when it changes, so the echo of a write and a record
// that changes nothing the model shows announce nothing.
TEST_F(SettingsMirrorTest, RecordsAnnounceOnlyWhatChanged)
{
    struct Case
    {
        const char *name;
        std::function<void(VozoZovurido &)> change;
        QList<Property> expected;
    };
    const double delay = settingsStore->settings().fnHoldActivationDelay;
    const QList<Case> cases{
        {"nothing", [](VozoZovurido &) {}, {}},
        {"a field no screen shows", [](VozoZovurido &r) { r.modelName = QStringLiteral("other"); }, {}},
        {"launch at login", [](VozoZovurido &r) { r.launchAtLogin = !r.launchAtLogin; }, {Property::LaunchAtLogin}},
        {"hold delay within the tolerance", [delay](VozoZovurido &r) { r.fnHoldActivationDelay = delay + 0.00005; }, {}},
        {"hold delay beyond it",
         [delay](VozoZovurido &r) { r.fnHoldActivationDelay = delay + 0.2; },
         {Property::FnHoldActivationDelay}},
        {"hands-free shortcut",
         [](VozoZovurido &r) {
             r.handsFreeHotkey = {40, HotkeyDescriptor::optionFlag};
         },
         {Property::HandsFreeHotkeyDescriptor}},
        {"hot words",
         [](VozoZovurido &r) {
             r.polisherHotwords = {QStringLiteral("alpha"), QStringLiteral("beta")};
         },
         {Property::PolisherHotwordsText}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore->update(c.change);
        settle();
        EXPECT_EQ(announced(), c.expected);
    }
    EXPECT_EQ(model->polisherHotwordsText(), QStringLiteral("alpha\nbeta"));
    EXPECT_DOUBLE_EQ(model->fnHoldActivationDelay(), delay + 0.2);
}

TEST_F(SettingsMirrorTest, TheEditorKeepsTypedTextUntilTheActivePersonaChanges)
{
    const QString firstID = model->activePersonaID();
    model->setPersonaEditorStyle(QStringLiteral("my own words"));
    settingsStore->update([](VozoZovurido &record) { record.launchAtLogin = !record.launchAtLogin; });
    settle();
    EXPECT_EQ(model->personaEditorStyle(), QStringLiteral("my own words"));

    const PersonaConfig other = settingsStore->settings().personas.at(2);
    settingsStore->setActivePersona(other.id);
    settle();
    EXPECT_NE(other.id, firstID);
    EXPECT_EQ(model->personaEditorStyle(), other.styleInstruction);
    EXPECT_EQ(model->personaEditorName(), other.name);
}

TEST_F(SettingsMirrorTest, TheDraftSurvivesRecordsWithWhatWasTyped)
{
    model->beginAddingPersona();
    model->setPersonaEditorName(QStringLiteral("Pirate"));
    settingsStore->update([](VozoZovurido &record) { record.showAppInDock = !record.showAppInDock; });
    settle();

    ASSERT_TRUE(model->isEditingDraftPersona());
    EXPECT_EQ(model->personas().constLast().id, SettingsViewModel::draftPersonaID);
    EXPECT_EQ(model->personas().constLast().name, QStringLiteral("Pirate"));
    EXPECT_EQ(model->personaEditorName(), QStringLiteral("Pirate"));
    EXPECT_EQ(model->savedPersonas(), settingsStore->settings().personas);
}

TEST_F(SettingsMirrorTest, AnUnknownActivePersonaWithNoPersonasShowsTheFirstBuiltIn)
{
    settingsStore->update([](VozoZovurido &record) {
        record.personas.clear();
        record.activePersonaID = QStringLiteral("gone");
    });
    settle();
    EXPECT_EQ(model->personaEditorName(), PersonaConfig::builtinPersonas().constFirst().name);
}

// Each toggle writes its field to the settings file at once; those with a changed-value test
// neither write nor track an unchanged value.
TEST_F(SettingsMirrorTest, TogglesWriteThroughAndTrack)
{
    struct Case
    {
        const char *name;
        std::function<void(bool)> set;
        std::function<bool(const VozoZovurido &)> stored;
        QString event; // empty: none
        bool writesUnchanged;
    };
    SettingsViewModel &m = *model;
    const QList<Case> cases{
        {"launch at login", [&m](bool v) { m.setLaunchAtLogin(v); }, [](const VozoZovurido &r) { return r.launchAtLogin; },
         QStringLiteral("autostart_toggle"), false},
        {"silent start", [&m](bool v) { m.setSuppressHomeOnAutoLaunch(v); },
         [](const VozoZovurido &r) { return r.suppressHomeOnAutoLaunch.value_or(false); },
         QStringLiteral("restart_show_homepage_toggle"), false},
        {"dock", [&m](bool v) { m.setShowAppInDock(v); }, [](const VozoZovurido &r) { return r.showAppInDock; }, {}, true},
        {"mute",
         [&m](bool v) { m.setMuteOtherAudioDuringRecording(v); },
         [](const VozoZovurido &r) { return r.muteOtherAudioDuringRecording; },
         {},
         true},
        {"persona shortcuts", [&m](bool v) { m.setPersonaHotkeySwitchEnabled(v); },
         [](const VozoZovurido &r) { return r.personaHotkeySwitchEnabled.value_or(true); },
         QStringLiteral("persona_shortcut_toggle"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = c.stored(settingsStore->settings());
        c.set(!before);
        EXPECT_EQ(c.stored(storedRecord(*storedDefaults())), !before);
        if (!c.event.isEmpty()) {
            EXPECT_EQ(events(c.event).size(), 1);
        }

        // The same value again. A write-through is seen as the store announcing its record.
        QSignalSpy writes(settingsStore.get(), &SettingsStore::settingsChanged);
        c.set(!before);
        EXPECT_EQ(writes.size(), c.writesUnchanged ? 1 : 0);
        if (!c.event.isEmpty()) {
            EXPECT_EQ(events(c.event).size(), 1);
        }
    }
    const auto silentStart = events(QStringLiteral("restart_show_homepage_toggle")).constFirst().params;
    EXPECT_EQ(silentStart.value(QStringLiteral("prev_status")), AnalyticsValue(false));
    EXPECT_EQ(silentStart.value(QStringLiteral("new_status")), AnalyticsValue(true));
}

TEST_F(SettingsMirrorTest, TheMicrophoneChoiceStoresWhatTheDeviceManagerDecided)
{
    devices.plug(FakeAudioDeviceSystem::input(7, QStringLiteral("Desk mic"), QStringLiteral("desk")));
    model->refreshInputDevices();
    ASSERT_EQ(model->availableInputDevices().size(), 1);

    model->selectInputDevice(QStringLiteral(" desk "));
    EXPECT_EQ(model->selectedInputDeviceUID(), QStringLiteral("desk"));
    EXPECT_EQ(settingsStore->settings().selectedInputDeviceUID, QStringLiteral("desk"));

    // Refused during a dictation: the previous choice is announced again and nothing is stored.
    inputDeviceManager->manualSwitchAllowedChecker = [] { return false; };
    announced();
    model->selectInputDevice(std::nullopt);
    EXPECT_EQ(model->selectedInputDeviceUID(), QStringLiteral("desk"));
    EXPECT_EQ(announced(), QList<Property>{Property::SelectedInputDeviceUID});
    EXPECT_EQ(settingsStore->settings().selectedInputDeviceUID, QStringLiteral("desk"));
    inputDeviceManager->manualSwitchAllowedChecker = nullptr;

    // A blank identifier asks for the empty one, which no device has: automatic choice.
    model->selectInputDevice(QStringLiteral("  "));
    EXPECT_EQ(model->selectedInputDeviceUID(), std::nullopt);
    EXPECT_EQ(settingsStore->settings().selectedInputDeviceUID, std::nullopt);

    // The current choice again calls nothing.
    model->selectInputDevice(QStringLiteral("desk"));
    QSignalSpy writes(settingsStore.get(), &SettingsStore::settingsChanged);
    model->selectInputDevice(QStringLiteral("desk"));
    EXPECT_EQ(writes.size(), 0);

    // The chosen device is unplugged: back to the automatic choice, in the model, the record and
    // the device manager.
    devices.unplug(7);
    model->refreshInputDevices();
    EXPECT_TRUE(model->availableInputDevices().isEmpty());
    EXPECT_EQ(model->selectedInputDeviceUID(), std::nullopt);
    EXPECT_EQ(storedRecord(*storedDefaults()).selectedInputDeviceUID, std::nullopt);
    EXPECT_EQ(inputDeviceManager->manualSelectionUID(), std::nullopt);
}

TEST_F(SettingsMirrorTest, TheSilentHomeExperimentStaysOn)
{
    NotificationCenter::defaultCenter().post(StartupSilentHomeExperimentProviding::updatedNotification);
    settle();
    EXPECT_TRUE(model->silentHomeExperimentEnabled());
    EXPECT_FALSE(announced().contains(Property::SilentHomeExperimentEnabled));
}
