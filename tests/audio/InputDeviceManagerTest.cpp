#include "audio/AudioInputDeviceManager.h"
#include "core/KeychainService.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Manager = AudioInputDeviceManager;
using Payload = Manager::AppInputSourceChangedPayload;
using Reason = Manager::AppInputSourceChangeReason;
using Switch = Manager::SwitchMicrophoneTrackingPayload;
using MicList = Manager::MonitorMicrophoneListTrackingPayload;
using Transport = AudioDeviceSystem::Transport;

const QString builtinUID = QStringLiteral("builtin-mic");
const QString usbUID = QStringLiteral("usb-mic");
const QString headsetUID = QStringLiteral("bt-headset");
const QString builtinName = QStringLiteral("Built-in Microphone");
const QString usbName = QStringLiteral("USB Mic");
const QString headsetName = QStringLiteral("Headset");
const QString managerCategory = QStringLiteral("com.kesto.agent.audio.device-manager");

QString text(const std::optional<QString> &uid)
{
    return uid.value_or(QStringLiteral("nil"));
}

// A manager over three microphones, the built-in one the default, with every hook installed.
// Each hook call is written into `calls` in order; the payloads are kept apart.
class InputDeviceManagerTest : public ::testing::Test
{
protected:
    InputDeviceManagerTest()
    {
        system.plug(FakeAudioDeviceSystem::input(1, builtinName, builtinUID));
        system.plug(FakeAudioDeviceSystem::input(2, usbName, usbUID, Transport::Usb));
        system.plug(FakeAudioDeviceSystem::input(3, headsetName, headsetUID, Transport::Bluetooth));
        system.setDefaultInput(1);
        manager = std::make_unique<Manager>(system);
        manager->appInputSelectionChangedHandler = [this](const std::optional<QString> &uid) {
            calls.append(QStringLiteral("apply ") + text(uid));
            return captureAccepts;
        };
        manager->manualSelectionStateChangedHandler = [this](const std::optional<QString> &uid) {
            calls.append(QStringLiteral("store ") + text(uid));
        };
        manager->manualSelectionSucceededHandler = [this](const std::optional<QString> &uid) {
            calls.append(QStringLiteral("succeeded ") + text(uid));
        };
        manager->appInputSourceChangedHandler = [this](const Payload &payload) {
            calls.append(QStringLiteral("source"));
            sourceChanges.append(payload);
        };
        manager->switchMicrophoneTrackingHandler = [this](const Switch &payload) {
            calls.append(QStringLiteral("track switch"));
            switches.append(payload);
        };
        manager->monitorMicrophoneListTrackingHandler = [this](const MicList &payload) {
            calls.append(QStringLiteral("track list"));
            lists.append(payload);
        };
        manager->manualSwitchAllowedChecker = [this] { return switchAllowed; };
        manager->manualSwitchFeedbackHandler = [this](const Manager::ManualSelectionResult &result) {
            calls.append(QStringLiteral("feedback"));
            feedback.append(result);
        };
    }

    void selectUSBWithoutTrace()
    {
        ASSERT_EQ(manager->applyManualSelection(usbUID, false), Manager::ManualSelectionResult(Manager::Success{usbUID}));
        clearRecords();
    }

    void clearRecords()
    {
        calls.clear();
        sourceChanges.clear();
        switches.clear();
        lists.clear();
        feedback.clear();
    }

    FakeAudioDeviceSystem system;
    std::unique_ptr<Manager> manager;
    bool captureAccepts = true;
    bool switchAllowed = true;
    QStringList calls;
    QList<Payload> sourceChanges;
    QList<Switch> switches;
    QList<MicList> lists;
    QList<Manager::ManualSelectionResult> feedback;
};

} // namespace

TEST_F(InputDeviceManagerTest, AUserChoiceIsTrimmedAppliedStoredAndReported)
{
    const auto result = manager->applyManualSelection(QStringLiteral(" usb-mic\n"), true);

    EXPECT_EQ(result, Manager::ManualSelectionResult(Manager::Success{usbUID}));
    EXPECT_EQ(manager->manualSelectionUID(), usbUID);
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("apply usb-mic"), QStringLiteral("store usb-mic"), QStringLiteral("track switch"),
                           QStringLiteral("source"), QStringLiteral("succeeded usb-mic")}));
    EXPECT_EQ(switches, (QList<Switch>{{QStringLiteral("auto"), builtinName, true, QStringLiteral("manual"), usbName}}));
    EXPECT_EQ(sourceChanges, (QList<Payload>{{builtinUID, builtinName, usbUID, usbName, Reason::manualSelectionChanged}}));
    EXPECT_EQ(manager->currentInputDeviceName(), usbName);
}

TEST_F(InputDeviceManagerTest, BackToAutomaticReportsTheDefaultInput)
{
    selectUSBWithoutTrace();
    EXPECT_EQ(manager->applyManualSelection(std::nullopt, true), Manager::ManualSelectionResult(Manager::Success{}));
    EXPECT_EQ(switches, (QList<Switch>{{QStringLiteral("manual"), usbName, true, QStringLiteral("auto"), builtinName}}));
    EXPECT_EQ(sourceChanges, (QList<Payload>{{usbUID, usbName, builtinUID, builtinName, Reason::manualSelectionChanged}}));
    EXPECT_EQ(manager->currentInputDeviceName(), builtinName);
}

TEST_F(InputDeviceManagerTest, TheSameChoiceAgainChangesNothingAndCallsNoHook)
{
    EXPECT_EQ(manager->applyManualSelection(std::nullopt, true), Manager::ManualSelectionResult(Manager::Success{}));
    EXPECT_TRUE(calls.isEmpty());
    selectUSBWithoutTrace();
    EXPECT_EQ(manager->applyManualSelection(QStringLiteral("usb-mic "), true),
              Manager::ManualSelectionResult(Manager::Success{usbUID}));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(InputDeviceManagerTest, ASwitchDuringDictationIsRefusedOnlyWhenTheUserAskedForIt)
{
    switchAllowed = false;
    EXPECT_EQ(manager->applyManualSelection(usbUID, true), Manager::ManualSelectionResult(Manager::BlockedByActiveDictation{}));
    EXPECT_EQ(calls, QStringList{QStringLiteral("feedback")});
    EXPECT_EQ(feedback, QList<Manager::ManualSelectionResult>{Manager::BlockedByActiveDictation{}});
    EXPECT_EQ(manager->manualSelectionUID(), std::nullopt);

    EXPECT_EQ(manager->applyManualSelection(usbUID, false), Manager::ManualSelectionResult(Manager::Success{usbUID}));
    EXPECT_EQ(manager->manualSelectionUID(), usbUID);
}

TEST_F(InputDeviceManagerTest, AMissingDeviceFallsBackToAutomatic)
{
    struct Case
    {
        const char *name;
        QString uid;
    };
    for (const Case &c : {Case{"unknown UID", QStringLiteral("gone")}, Case{"blank UID", QStringLiteral(" \n ")},
                          Case{"UID in other letter case", QStringLiteral("USB-MIC")}}) {
        SCOPED_TRACE(c.name);
        selectUSBWithoutTrace();
        LogCapture capture;

        EXPECT_EQ(manager->applyManualSelection(c.uid, true), Manager::ManualSelectionResult(Manager::FailedFallbackToAuto{}));

        EXPECT_EQ(manager->manualSelectionUID(), std::nullopt);
        EXPECT_EQ(calls,
                  (QStringList{QStringLiteral("store nil"), QStringLiteral("apply nil"), QStringLiteral("track switch"),
                               QStringLiteral("source"), QStringLiteral("feedback")}));
        EXPECT_EQ(switches, (QList<Switch>{{QStringLiteral("manual"), usbName, false, QStringLiteral("manual"), builtinName}}));
        EXPECT_EQ(sourceChanges, (QList<Payload>{{usbUID, usbName, builtinUID, builtinName, Reason::manualSelectionFailed}}));
        EXPECT_EQ(feedback, QList<Manager::ManualSelectionResult>{Manager::FailedFallbackToAuto{}});
        ASSERT_EQ(capture.entries().size(), 1);
        EXPECT_EQ(capture.entries()[0].type, QtCriticalMsg);
        EXPECT_TRUE(capture.entries()[0].message.endsWith(QStringLiteral("] Manual input device missing, fallback to auto. uid=")
                                                          + c.uid.trimmed()));
    }
}

TEST_F(InputDeviceManagerTest, ADeviceTheCaptureRefusesFallsBackToAutomatic)
{
    captureAccepts = false;
    LogCapture capture;

    EXPECT_EQ(manager->applyManualSelection(headsetUID, true), Manager::ManualSelectionResult(Manager::FailedFallbackToAuto{}));

    EXPECT_EQ(manager->manualSelectionUID(), std::nullopt);
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("apply bt-headset"), QStringLiteral("store nil"), QStringLiteral("apply nil"),
                           QStringLiteral("track switch"), QStringLiteral("feedback")}))
        << "the default input is in use before and after: no source change";
    EXPECT_EQ(switches, (QList<Switch>{{QStringLiteral("auto"), builtinName, false, QStringLiteral("manual"), headsetName}}))
        << "the attempted device's name";
    EXPECT_TRUE(capture.messages(managerCategory)
                    .value(0)
                    .endsWith(QStringLiteral("Apply manual input failed, fallback to auto. uid=bt-headset")));
}

TEST_F(InputDeviceManagerTest, AFallbackNotAskedForByTheUserIsNeitherTrackedNorAnswered)
{
    selectUSBWithoutTrace();
    EXPECT_EQ(manager->applyManualSelection(QStringLiteral("gone"), false),
              Manager::ManualSelectionResult(Manager::FailedFallbackToAuto{}));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("store nil"), QStringLiteral("apply nil"), QStringLiteral("source")}));
}

TEST_F(InputDeviceManagerTest, ChoosingTheDeviceAlreadyInUseReportsNoSourceChange)
{
    EXPECT_EQ(manager->applyManualSelection(builtinUID, true), Manager::ManualSelectionResult(Manager::Success{builtinUID}));
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("apply builtin-mic"), QStringLiteral("store builtin-mic"),
                           QStringLiteral("track switch"), QStringLiteral("succeeded builtin-mic")}));
}

TEST_F(InputDeviceManagerTest, UnpluggingTheChosenDeviceFallsBackToAutomatic)
{
    selectUSBWithoutTrace();
    LogCapture capture;

    system.unplug(2);

    EXPECT_EQ(manager->manualSelectionUID(), std::nullopt);
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("track list"), QStringLiteral("store nil"), QStringLiteral("apply nil"),
                           QStringLiteral("track switch"), QStringLiteral("source")}));
    EXPECT_EQ(lists, (QList<MicList>{{true, builtinName + QLatin1Char('\\') + headsetName}}));
    EXPECT_EQ(switches,
              (QList<Switch>{{QStringLiteral("manual"), Manager::fallbackName, true, QStringLiteral("auto"), builtinName}}));
    EXPECT_EQ(sourceChanges,
              (QList<Payload>{{usbUID, Manager::fallbackName, builtinUID, builtinName, Reason::manualDeviceDisconnected}}));
    EXPECT_TRUE(capture.messages(managerCategory)
                    .value(0)
                    .endsWith(QStringLiteral("Manual device disconnected, fallback to auto. uid=usb-mic")));
}

TEST_F(InputDeviceManagerTest, UnpluggingAnotherDeviceReportsOnlyTheList)
{
    selectUSBWithoutTrace();
    system.unplug(3);
    EXPECT_EQ(calls, QStringList{QStringLiteral("track list")});
    EXPECT_EQ(manager->manualSelectionUID(), usbUID);

    clearRecords();
    system.unplug(1);
    system.unplug(2);
    EXPECT_EQ(lists.last(), (MicList{false, std::nullopt})) << "no microphone left";
}

TEST_F(InputDeviceManagerTest, AutomaticModeFollowsTheSystemDefault)
{
    system.setDefaultInput(3);
    EXPECT_EQ(switches, (QList<Switch>{{QStringLiteral("auto"), builtinName, true, QStringLiteral("auto"), headsetName}}));
    EXPECT_EQ(sourceChanges, (QList<Payload>{{builtinUID, builtinName, headsetUID, headsetName, Reason::systemDefaultChanged}}));

    clearRecords();
    system.setDefaultInput(3);
    EXPECT_TRUE(calls.isEmpty()) << "the device already recorded";

    system.setDefaultInput(std::nullopt);
    EXPECT_EQ(sourceChanges,
              (QList<Payload>{{headsetUID, headsetName, std::nullopt, Manager::fallbackName, Reason::systemDefaultChanged}}));
    EXPECT_EQ(manager->currentInputDeviceName(), localizedString(QStringLiteral("account_panel_settings_audio_system_default")));
    EXPECT_NE(manager->currentInputDeviceName(), QStringLiteral("account_panel_settings_audio_system_default"));
}

TEST_F(InputDeviceManagerTest, ADefaultChangeIsRememberedButNotReportedWithoutAutoSelectOrInManualMode)
{
    LogCapture capture;
    manager->setAutoSelectEnabled(false);
    EXPECT_TRUE(capture.messages(managerCategory).value(0).endsWith(QStringLiteral("Auto-select external mic: false")));
    system.setDefaultInput(3);
    EXPECT_TRUE(calls.isEmpty());
    manager->setAutoSelectEnabled(true);
    system.setDefaultInput(3);
    EXPECT_TRUE(calls.isEmpty()) << "the change was remembered";

    selectUSBWithoutTrace();
    system.setDefaultInput(1);
    EXPECT_TRUE(calls.isEmpty());
}

// The hooks as the shell installs them: the choice goes into the settings, the change of input
// is posted as a notification and the switch is recorded as an analytics event.
TEST_F(InputDeviceManagerTest, TheShellsHooksStoreTheChoiceAndPostTheNotificationAndAnalytics)
{
    TestEnvironment environment;
    KeychainService keychain(environment.keychain(), QStringLiteral("com.kesto.agent"));
    auto defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
    auto settings = std::make_unique<SettingsStore>(*defaults, keychain,
                                                    [](const QList<HotwordEntry> &entries) { return entries; });
    RecordingAnalyticsReporter reporter;
    UsageAnalyticsService analytics({QStringLiteral("app"), QStringLiteral("linux"), QStringLiteral("http://127.0.0.1:1")},
                                    reporter, RodaLogger(QStringLiteral("analytics")));
    analytics.configure(std::nullopt);
    SettingsStore *store = settings.get();
    manager->manualSelectionStateChangedHandler = [store](const std::optional<QString> &uid) {
        store->updateSelectedInputDeviceUID(uid);
    };
    manager->appInputSourceChangedHandler = &Manager::postAppInputSourceChanged;
    manager->switchMicrophoneTrackingHandler = [&analytics](const Switch &s) {
        analytics.track(UsageAnalyticsEvent::switchMicrophone(s.prevMicType, s.prevMic, s.isSuccess, s.newMicType, s.newMic));
    };
    QList<QVariantMap> posted;
    QObject context;
    NotificationCenter::defaultCenter().observe(NotificationName::vidaRuvAduviZazoroVirirav, &context,
                                                [&](const QVariantMap &userInfo) { posted.append(userInfo); });

    manager->applyManualSelection(usbUID, true);

    settings.reset();
    defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
    EXPECT_EQ(SettingsStore(*defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; })
                  .settings()
                  .selectedInputDeviceUID,
              usbUID)
        << "stored on disk";
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].value(Manager::payloadKey).value<Payload>(),
              (Payload{builtinUID, builtinName, usbUID, usbName, Reason::manualSelectionChanged}));
    ASSERT_EQ(reporter.events().size(), 1);
    const RecordingAnalyticsReporter::Event event = reporter.events().value(0);
    EXPECT_EQ(event.name, QStringLiteral("switch_microphone"));
    EXPECT_EQ(event.params.value(QStringLiteral("prev_mic_type")), AnalyticsValue(QStringLiteral("auto")));
    EXPECT_EQ(event.params.value(QStringLiteral("prev_mic")), AnalyticsValue(builtinName));
    EXPECT_EQ(event.params.value(QStringLiteral("is_success")), AnalyticsValue(true));
    EXPECT_EQ(event.params.value(QStringLiteral("new_mic_type")), AnalyticsValue(QStringLiteral("manual")));
    EXPECT_EQ(event.params.value(QStringLiteral("new_mic")), AnalyticsValue(usbName));
}

TEST_F(InputDeviceManagerTest, ObserversThatCannotWatchLeaveTheManagerWorking)
{
    FakeAudioDeviceSystem unwatchable;
    unwatchable.watchable = false;
    unwatchable.plug(FakeAudioDeviceSystem::input(1, builtinName, builtinUID));
    Manager quiet(unwatchable);
    EXPECT_EQ(quiet.applyManualSelection(builtinUID, false), Manager::ManualSelectionResult(Manager::Success{builtinUID}));
    unwatchable.unplug(1);
    EXPECT_EQ(quiet.manualSelectionUID(), builtinUID) << "no notification reaches it";
}
