#include "tests/dictation/DictationRig.h"
#include "tests/support/WaitLimit.h"

#include "account/UserAuthService.h"
#include "account/UserAuthSessionAuthority.h"
#include "audio/WAVData.h"
#include "platform/AudioCaptureStream.h"
#include "platform/testing/FakeNetworkPathMonitor.h"
#include "speech/ASRStreamingClipTranscriber.h"
#include "speech/UserAuthManagerSignInState.h"
#include "tools/dev-service/UserDirectory.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <coroutine>

namespace {

// Resumes the awaiting coroutine on the event loop's next pass, through a posted event, so that a
// test's clean-up (which delivers posted events) still runs it.
struct NextPass
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// The injector's pauses, taken at once: the fakes need no time to settle. Only the clipboard
// restore (a second or more) waits for the event loop's next pass, so that the paste chord, posted
// without returning to the loop, still finds the dictated text on the clipboard.
TextInjector::Pauses noPauses()
{
    return TextInjector::Pauses{[](std::chrono::milliseconds duration, async::CancellationToken) -> QCoro::Task<void> {
                                    if (duration >= std::chrono::seconds(1)) {
                                        const NextPass nextPass;
                                        co_await nextPass;
                                    }
                                },
                                [](std::chrono::milliseconds) {}};
}

NetworkPath onlinePath(bool online)
{
    NetworkPath path;
    path.status = online ? NetworkPath::Status::satisfied : NetworkPath::Status::unsatisfied;
    if (online)
        path.availableInterfaces = {NetworkPath::Interface{QStringLiteral("eth0"), NetworkPath::InterfaceType::wiredEthernet}};
    return path;
}

} // namespace

void DictationRig::build(std::shared_ptr<UsageAnalyticsService> analytics, const AppConfiguration &configuration)
{
    defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
    settingsStore = std::make_unique<SettingsStore>(*defaults, keychain,
                                                    [](const QList<HotwordEntry> &entries) { return entries; });
    // Made before the sign-in: restoring its (empty) stored session clears the shared credentials.
    authManager = std::make_unique<UserAuthManager>(keychain, *defaults, UserAuthService::create(configuration), nullptr,
                                                    RodaLogger(QStringLiteral("auth")), analytics, deviceID,
                                                    QStringLiteral("pellin"));
    sessionAuthority = std::make_shared<UserAuthSessionAuthority>(*authManager);
    SessionAuthority::setCurrent(sessionAuthority);
    microphone.addDevice(microphoneUID, QStringLiteral("Microphone"),
                         AudioCaptureFormat{16000, 1, AudioCaptureFormat::SampleType::Int16},
                         FakeAudioCaptureBackend::sine(440, 0.5));
    microphone.setDefaultDevice(microphoneUID);
    // The same microphone as the sound server lists it: the recording start looks for an input.
    audioDevices.plug(FakeAudioDeviceSystem::input(microphoneDeviceID, QStringLiteral("Microphone"), microphoneUID));
    audioDevices.setDefaultInput(microphoneDeviceID);
    AudioCaptureBackend &backend = captureBackend ? *captureBackend : microphone;
    audioController = std::make_unique<AudioCaptureController>(
        backend, vad, RodaLogger(QStringLiteral("audio")),
        AudioCaptureDeviceLookup{[&backend](const QString &uid) { return backend.openStream(uid) != nullptr; },
                                 [&backend]() -> std::optional<QString> {
                                     const std::unique_ptr<AudioCaptureStream> stream = backend.openStream(std::nullopt);
                                     return stream ? std::optional(stream->deviceName()) : std::nullopt;
                                 }});
    audioInputDeviceManager = std::make_unique<AudioInputDeviceManager>(audioDevices);
    systemAudioMute = std::make_unique<SystemAudioMuteController>(audioDevices, *defaults);
    hotkeyManager = std::make_unique<HotkeyManager>(keyboard, inputSources, RodaLogger(QStringLiteral("hotkey")), clock);

    offlineStore = std::make_shared<OfflineRecordingStore>(environment.root() + QStringLiteral("/offline"));
    streamingClient = std::make_unique<ASRStreamingPreviewClient>(NetworkSessionFactory::followingSharedSelector,
                                                                  RodaLogger(QStringLiteral("asr")), streamingTiming);
    asrClient = std::make_unique<ASRClient>(
        *settingsStore, std::make_shared<UserAuthManagerSignInState>(*authManager), RodaLogger(QStringLiteral("asr")), deviceID,
        offlineStore,
        std::make_shared<ASRStreamingClipTranscriber>(
            ASRStreamingPreviewClient(NetworkSessionFactory::followingSharedSelector, RodaLogger(QStringLiteral("asr")))));
    historyService = std::make_unique<TranscribeHistoryService>(RodaLogger(QStringLiteral("usage.history")));

    contextCollector = std::make_unique<DictationContextCollector>(
        DictationContextCollector::Services{accessibility, pasteboard, selectionHolders, keys, windows, permissions, facts,
                                            libraries},
        *settingsStore);
    textInjector = std::make_unique<TextInjector>(pasteboard, windows, keys, injectorPauses.value_or(noPauses()));
    textPolisher = std::make_unique<TextPolisher>(*settingsStore);
    remotePolisher = std::make_unique<RemotePolisher>(*settingsStore, NetworkSessionFactory::followingSharedSelector());
    voiceAgent = std::make_unique<VoiceAgentController>(VoiceAgentController::Services{
        commandProcessor ? *commandProcessor : *remotePolisher, *textInjector, *contextCollector, windows});
    usageStore = std::make_unique<UsageStore>(*defaults, deviceID);
    retryCenter = std::make_unique<RodaRetryCenter>(*offlineStore, *usageStore);
    statsRefresh = std::make_unique<UsageStatsRefreshCoordinator>();
    meetingMonitor = std::make_unique<MeetingMonitor>(*settingsStore, *contextCollector, RodaLogger(QStringLiteral("meeting")));
    tracer = std::make_unique<DebugTracer>(deviceID, RodaLogger(QStringLiteral("debug.trace")));
    networkSelector = std::make_unique<NetworkSelector>();
    auto path = std::make_unique<FakeNetworkPathMonitor>(onlinePath(true));
    networkPath = path.get();
    connectivity = std::make_unique<ConnectivityMonitor>(std::move(path));

    DictationEnvironment dictationEnvironment{
        .settingsStore = *settingsStore,
        .authManager = *authManager,
        .defaults = *defaults,
        .notificationCenter = NotificationCenter::defaultCenter(),
        .audioController = *audioController,
        .audioInputDeviceManager = *audioInputDeviceManager,
        .audioDeviceSystem = audioDevices,
        .systemAudioMute = *systemAudioMute,
        .hotkeyManager = *hotkeyManager,
        .workspaceWindows = windows,
        .asrClient = *asrClient,
        .streamingClient = *streamingClient,
        .offlineStore = *offlineStore,
        .retryCenter = *retryCenter,
        .historyService = *historyService,
        .contextCollector = *contextCollector,
        .voiceAgent = *voiceAgent,
        .textInjector = *textInjector,
        .textPolisher = *textPolisher,
        .remotePolisher = *remotePolisher,
        .usageStore = *usageStore,
        .statsRefresh = *statsRefresh,
        .recordingViewModel = recordingViewModel,
        .capsulePanel = capsulePanel,
        .handsFreeToast = handsFreeToast,
        .noticeToast = noticeToast,
        .meetingMonitor = *meetingMonitor,
        .tracer = *tracer,
        .telemetry = telemetry,
        .analytics = *analytics,
        .networkSelector = *networkSelector,
        .connectivity = *connectivity,
        .logger = RodaLogger(QStringLiteral("dictation")),
        .deviceID = deviceID,
        .scheduler = clock,
        .submitImmediateWSFeedback = [this](const QString &reason, const QString &,
                                            const QString &) { immediateFeedbackReasons.append(reason); },
        .refreshReferralStatus = [this] { ++referralRefreshes; },
    };
    m_coordinator = std::make_unique<RodaCoordinator>(std::move(dictationEnvironment));
    retryCenter->setCoordinator(m_coordinator.get());
    keys.onKey = [this](KeySynthesizer::Key key, bool down) {
        if (key == KeySynthesizer::Key::V && down)
            pastedTexts.append(pasteboard.text().value_or(QString()));
    };
    // Nothing is selected anywhere on the desktop until a test selects something: the selection
    // reads make no copy.
    selectionHolders.primary.reset();
    // The editor is a GTK application, where the copy key is no more than a copy.
    libraries.libraries.insert(editor().processIdentifier, {QStringLiteral("libgtk-3.so.0")});
    focusEditor();
}

void DictationRig::tearDown()
{
    if (m_coordinator) {
        m_coordinator->stop();
        finishProcessing();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_coordinator.reset();
}

// Dictations still being processed when a test ends are let finish: the clock is moved on so
// that their waits run out, and the event loop runs their requests and the finalisation's pauses.
// Nothing of them then stays suspended when the services go.
void DictationRig::finishProcessing()
{
    const auto busy = [this] {
        const CoordinatorState &s = state();
        return s.transcriptionTask.isActive() || s.deviceSwitchTranscriptionTask.isActive()
            || std::any_of(s.earlierTranscriptionTasks.begin(), s.earlierTranscriptionTasks.end(),
                           [](const async::TaskHandle<> &task) { return task.isActive(); });
    };
    QDeadlineTimer limit(testsupport::waitLimit);
    while (busy() && !limit.hasExpired()) {
        clock->advance(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

bool DictationRig::signIn()
{
    const QString phone = QString::fromLatin1(devservice::UserDirectory::testPhoneNumber);
    const QString code = QString::fromLatin1(devservice::UserDirectory::testVerificationCode);
    return QCoro::waitFor(authManager->requestVerificationCode(phone)) && QCoro::waitFor(authManager->login(phone, code))
        && authManager->currentSession().has_value();
}

void DictationRig::signOut()
{
    authManager->signOut();
}

RunningApplication DictationRig::editor()
{
    RunningApplication application;
    application.processIdentifier = 4242;
    application.localizedName = QStringLiteral("gedit");
    application.bundleIdentifier = QStringLiteral("Gedit");
    return application;
}

void DictationRig::focusEditor()
{
    windows.frontmost = editor();
    windows.titles.insert(editor().processIdentifier, QStringLiteral("notes.txt"));
}

void DictationRig::focusTextField(const QString &value, const std::optional<QString> &selected)
{
    FakeAccessibility::Node field;
    field.processIdentifier = editor().processIdentifier;
    field.attributes.insert(Accessibility::Attribute::Role, QStringLiteral("AXTextField"));
    field.attributes.insert(Accessibility::Attribute::Value, value);
    if (selected)
        field.attributes.insert(Accessibility::Attribute::SelectedText, *selected);
    field.editable = true;
    field.valueSettable = true;
    const Accessibility::Element element = accessibility.add(field);
    accessibility.desktopFocus = element;
    accessibility.applicationFocus.insert(editor().processIdentifier, element);
}

RecordedClip DictationRig::clip(double seconds)
{
    const qsizetype samples = qsizetype(seconds * 16000);
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(12000 * std::sin(2 * M_PI * 440 * double(i) / 16000)), pcm.data() + i * 2);
    return RecordedClip{makeWAVData(pcm, 16000, 1), seconds, pcm, 16000, 1};
}

void DictationRig::setOnline(bool online)
{
    networkPath->setPath(onlinePath(online));
}

bool DictationRig::letOfflineStoreWrite(bool writable)
{
    const QString folder = offlineStore->directory();
    if (writable)
        return (!QFileInfo(folder).isFile() || QFile::remove(folder)) && QDir().mkpath(folder);
    QFile file(folder);
    return QDir(folder).removeRecursively() && file.open(QIODevice::WriteOnly) && file.write("a file where the folder was") > 0;
}

bool DictationRig::waitFor(const std::function<bool()> &condition)
{
    return clock->runUntil(condition);
}
