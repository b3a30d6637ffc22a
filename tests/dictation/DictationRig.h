#pragma once

#include "dictation/DictationEnvironment.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/RodaRetryCenter.h"
#include "tests/dictation/FakePresenters.h"
#include "tests/input/ManualHotkeyScheduler.h"
#include "tests/support/TestEnvironment.h"

#include "account/UserAuthManager.h"
#include "audio/AudioCaptureController.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/SystemAudioMuteController.h"
#include "audio/VoiceActivityDetector.h"
#include "core/DebugTracer.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/KeychainService.h"
#include "core/NotificationCenter.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "input/context/DictationContextCollector.h"
#include "input/hotkeys/HotkeyManager.h"
#include "input/output/RemotePolisher.h"
#include "input/output/TextInjector.h"
#include "input/output/TextPolisher.h"
#include "input/output/VoiceAgentController.h"
#include "input/output/VoiceCommandProcessor.h"
#include "meeting/MeetingMonitor.h"
#include "overlays/RecordingViewModel.h"
#include "platform/testing/FakeAccessibility.h"
#include "platform/testing/FakeAudioCaptureBackend.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeKeyboardInputSources.h"
#include "platform/testing/FakeNetworkPathMonitor.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/FakeProcessLibraries.h"
#include "platform/testing/FakeSelectionHolders.h"
#include "platform/testing/FakeSystemFacts.h"
#include "platform/testing/FakeWorkspaceWindows.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "platform/testing/RecordingKeySynthesizer.h"
#include "services/AppConfiguration.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkSelector.h"
#include "services/NetworkSessionFactory.h"
#include "services/SessionAuthority.h"
#include "services/TranscribeHistoryService.h"
#include "speech/ASRClient.h"
#include "speech/ASRStreamingPreviewClient.h"
#include "speech/OfflineRecordingStore.h"
#include "usage/UsageStatsRefreshCoordinator.h"
#include "usage/UsageStore.h"

#include <memory>

// A whole dictation coordinator as the program builds it, over the platform fakes: the real
// recognition clients, history, usage store, injector and polishers against a service (the dev
// service in tests and benchmarks), a fake microphone "mic" (16 kHz mono, a sine) as the default
// input, nobody holding the primary selection (a selection read makes no copy unless a test says
// otherwise), fake capsule and toast presenters, and a hand-driven clock for every delay of the
// coordinator and the hotkeys. build() makes the services and the coordinator (not started);
// the request layer must already point at the service.
struct DictationRig
{
    void build(std::shared_ptr<UsageAnalyticsService> analytics, const AppConfiguration &configuration);
    // Stops the coordinator, lets the dictations it is still processing finish, and destroys it;
    // the services stay until the rig goes.
    void tearDown();
    void finishProcessing();

    RodaCoordinator &coordinator() { return *m_coordinator; }
    CoordinatorState &state() { return m_coordinator->state(); }

    // Signs the test user in through the service's phone sign-in; false when that failed.
    [[nodiscard]] bool signIn();
    void signOut();
    void changeSettings(const std::function<void(VozoZovurido &)> &edit) { settingsStore->update(edit); }

    // The application that has focus: "gedit", process 4242, with a focused window titled "notes.txt".
    static RunningApplication editor();
    void focusEditor();
    // Gives the editor a focused, editable text field holding `value` (with `selected` selected).
    void focusTextField(const QString &value = QString(), const std::optional<QString> &selected = std::nullopt);

    // A clip of `seconds` of a 440 Hz sine at 16 kHz mono.
    static RecordedClip clip(double seconds = 1.0);

    // Runs the event loop (and what falls due on the clock now) until `condition` holds; false when
    // it has not after a generous real-time limit.
    [[nodiscard]] bool waitFor(const std::function<bool()> &condition);

    static inline const QString deviceID = QStringLiteral("device-7");
    static inline const QString microphoneUID = QStringLiteral("mic");
    static constexpr AudioDeviceSystem::DeviceID microphoneDeviceID = 1;

    TestEnvironment environment;
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<SettingsStore> settingsStore;
    std::unique_ptr<UserAuthManager> authManager;
    // The request layer refreshes expired tokens through the manager, as in the program.
    std::shared_ptr<SessionAuthority> sessionAuthority;

    // Platform fakes. The capture reads `microphone` unless `captureBackend` is set before build().
    FakeAudioCaptureBackend microphone;
    AudioCaptureBackend *captureBackend = nullptr;
    FakeAudioDeviceSystem audioDevices;
    FakeGlobalKeyboard keyboard;
    FakeKeyboardInputSources inputSources;
    FakeAccessibility accessibility;
    InMemoryPasteboard pasteboard;
    FakeSelectionHolders selectionHolders;
    RecordingKeySynthesizer keys;
    FakeWorkspaceWindows windows;
    FakePermissionProbe permissions;
    FakeSystemFacts facts;
    FakeProcessLibraries libraries;
    // The injector's pauses when set before build(); by default they pass at once.
    std::optional<TextInjector::Pauses> injectorPauses;
    std::shared_ptr<ManualHotkeyScheduler> clock = std::make_shared<ManualHotkeyScheduler>();

    // Services.
    VoiceActivityDetector vad{VADConfiguration{0.6f, 0.4f, 0.3, 0.6}};
    std::unique_ptr<AudioCaptureController> audioController;
    std::unique_ptr<AudioInputDeviceManager> audioInputDeviceManager;
    std::unique_ptr<SystemAudioMuteController> systemAudioMute;
    std::unique_ptr<HotkeyManager> hotkeyManager;
    std::shared_ptr<OfflineRecordingStore> offlineStore;
    std::unique_ptr<RodaRetryCenter> retryCenter;
    std::unique_ptr<ASRClient> asrClient;
    // The streaming sessions' ping interval and retry pause; set before build().
    ASRStreamingPreviewClient::Timing streamingTiming;
    std::unique_ptr<ASRStreamingPreviewClient> streamingClient;
    std::unique_ptr<TranscribeHistoryService> historyService;
    std::unique_ptr<DictationContextCollector> contextCollector;
    std::unique_ptr<TextInjector> textInjector;
    std::unique_ptr<TextPolisher> textPolisher;
    std::unique_ptr<RemotePolisher> remotePolisher;
    // What applies spoken commands to the selection when set before build(); else the remote
    // polisher, as in the program.
    std::unique_ptr<VoiceCommandProcessor> commandProcessor;
    std::unique_ptr<VoiceAgentController> voiceAgent;
    std::unique_ptr<UsageStore> usageStore;
    std::unique_ptr<UsageStatsRefreshCoordinator> statsRefresh;
    RecordingViewModel recordingViewModel;
    FakeCapsulePanel capsulePanel;
    FakeHandsFreeToast handsFreeToast;
    FakeNoticeToast noticeToast;
    std::unique_ptr<MeetingMonitor> meetingMonitor;
    std::unique_ptr<DebugTracer> tracer;
    FeedbackTelemetryStore telemetry;
    std::unique_ptr<NetworkSelector> networkSelector;
    std::unique_ptr<ConnectivityMonitor> connectivity;
    // The network path the connectivity monitor follows (owned by it): online over "eth0" until a
    // test sets another path.
    FakeNetworkPathMonitor *networkPath = nullptr;
    void setOnline(bool online);
    // Whether the offline store can write its recordings: a file where its folder should be stops
    // every write, also root's, for whom a read-only folder is none. False when that could not be
    // arranged.
    [[nodiscard]] bool letOfflineStoreWrite(bool writable);

    // Every text pasted into the focused application (the pasteboard's text when Ctrl+V went
    // down), and every text typed.
    QStringList pastedTexts;
    QStringList deliveredTexts() const { return pastedTexts + keys.typed; }

    // What the shell hooks were asked.
    QStringList immediateFeedbackReasons;
    int referralRefreshes = 0;

private:
    std::unique_ptr<RodaCoordinator> m_coordinator;
};
