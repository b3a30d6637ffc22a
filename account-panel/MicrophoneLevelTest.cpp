#include "account-panel/MicrophoneLevelTest.h"

#include "account-panel/MicTestLevel.h"

#include "audio/AudioCaptureController.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioInputDevices.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/ProgramQuit.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "overlays/RecordingViewModel.h"
#include "platform/AudioCaptureBackend.h"
#include "settings/SettingsViewModel.h"

#include <algorithm>

namespace {

const QString manualMicType = QStringLiteral("manual");
const QString autoMicType = QStringLiteral("auto");

QString autoDetectName(const QString &name)
{
    return localizedFormat(QStringLiteral("account_panel_settings_audio_auto_detect_format"), {name});
}

} // namespace

MicrophoneLevelTest::MicrophoneLevelTest(Services services, QObject *parent)
    : QObject(parent)
    , m_settings(services.settings)
    , m_inputDeviceManager(services.inputDeviceManager)
    , m_captureBackend(services.captureBackend)
    , m_recording(services.recording)
    , m_scheduler(services.scheduler)
    , m_quit(services.quit)
    , m_dictationCapture(services.dictationCapture)
    , m_noAvailableMicDeviceName(localizedString(QStringLiteral("account_panel_settings_audio_no_available_microphone")))
{
    NotificationCenter::defaultCenter().observe(NotificationName::vidaRuvAduviZazoroVirirav, this,
                                                [this](const QVariantMap &info) {
                                                    if (info.value(AudioInputDeviceManager::payloadKey)
                                                            .canConvert<AudioInputDeviceManager::AppInputSourceChangedPayload>())
                                                        restartMicTestIfNeeded(false);
                                                });
    // Queued: the restart itself refreshes the list, which must not restart it from inside.
    connect(
        &m_settings, &SettingsViewModel::changed, this,
        [this](SettingsViewModel::Property property) {
            if (property == SettingsViewModel::Property::AvailableInputDevices)
                restartMicTestIfNeeded(true);
        },
        Qt::QueuedConnection);
    connect(&m_captureBackend, &AudioCaptureBackend::configurationChanged, this, [this] {
        if (m_micTestEngine)
            restartMicTestIfNeeded(true);
    });
    connect(&m_recording, &RecordingViewModel::statusChanged, this, [this](const RecordingStatus &status) {
        if (status.kind == RecordingStatus::Kind::listening)
            finishMicTest();
    });
    // Ending the run drops its token, which every start, retry and rebuild still scheduled checks.
    connect(&m_quit, &ProgramQuit::began, this, &MicrophoneLevelTest::finishMicTest);
}

MicrophoneLevelTest::~MicrophoneLevelTest()
{
    // Whoever ends the test's owner ends a run as the stop button does; nobody listens any more.
    blockSignals(true);
    finishMicTest();
    releaseRetiredMicTestEngines();
}

bool MicrophoneLevelTest::isMicTestSessionCurrent(Token token) const
{
    return m_isMicTesting && m_micTestSessionToken == token;
}

MicTestTarget MicrophoneLevelTest::resolveMicTestTarget() const
{
    AudioDeviceSystem &system = m_inputDeviceManager.deviceSystem();
    const QList<AudioInputDeviceInfo> devices = availableInputDevices(system);
    if (devices.isEmpty())
        return {false, m_noAvailableMicDeviceName, autoMicType, std::nullopt};
    const std::optional<QString> manual = m_inputDeviceManager.manualSelectionUID();
    std::optional<QString> targetUID = manual;
    if (!targetUID) {
        if (const std::optional<AudioDeviceSystem::DeviceID> defaultInput = system.defaultInputDevice())
            targetUID = deviceUID(system, *defaultInput);
    }
    const auto match = std::find_if(devices.cbegin(), devices.cend(),
                                    [&targetUID](const AudioInputDeviceInfo &device) { return device.uid == targetUID; });
    const QString name = match != devices.cend() ? match->name : defaultInputDeviceName(system).value_or(devices.first().name);
    return {true, name, manual ? manualMicType : autoMicType, targetUID};
}

void MicrophoneLevelTest::startMicTest()
{
    if (m_isMicTesting)
        return;
    if (m_quit.hasBegun()) {
        m_logger.info(QStringLiteral("mic test not started: the program is quitting"));
        return;
    }
    if (isDictationRecording()) {
        m_logger.info(QStringLiteral("mic test not started: a dictation is recording"));
        if (m_inputDeviceManager.manualSwitchFeedbackHandler)
            m_inputDeviceManager.manualSwitchFeedbackHandler(AudioInputDeviceManager::BlockedByActiveDictation{});
        return;
    }
    const Token token = ++m_lastToken;
    const MicTestTarget target = resolveMicTestTarget();
    m_micTestSessionToken = token;
    m_micTestDidStartEngine = false;
    m_micTestNoAvailableInputDevice = !target.hasAvailableDevices;
    trackTarget(target);
    setLevels(0, 0);
    m_micTestDidReceiveValidBuffer = false;
    m_micTestDidPerformWatchdogRecovery = false;
    suspendSharedAudioEngineForMicTest();
    setMicTesting(true);
    // Without a device the card shows the no-microphone name and an empty meter until stopped.
    if (target.hasAvailableDevices)
        scheduleMicTestStart(token, 1, 0);
}

void MicrophoneLevelTest::startMicTestEngine(Token token, int attempt)
{
    if (!isMicTestSessionCurrent(token))
        return;
    m_micTestStartWorkItem.reset();
    m_micTestDidReceiveValidBuffer = false;
    std::unique_ptr<AudioCaptureStream> engine = m_captureBackend.openStream(m_inputDeviceManager.manualSelectionUID());
    if (!engine) {
        handleMicTestStartFailure(token, attempt, QStringLiteral("the device cannot be opened"));
        return;
    }
    if (!engine->format().isValid()) {
        handleMicTestStartFailure(token, attempt, QStringLiteral("the device has no valid input format"));
        return;
    }
    // The audio thread only measures; the level reaches the run on the main thread, where a
    // level of an ended run is dropped.
    engine->setBufferHandler([this, token](const AudioCaptureBuffer &buffer) {
        if (const std::optional<float> level = micTestLevel(buffer)) {
            QMetaObject::invokeMethod(
                this, [this, token, level = *level] { applyMicTestLevel(level, token); }, Qt::QueuedConnection);
        }
    });
    if (const std::optional<QString> failure = engine->start()) {
        engine->stop();
        retireMicTestEngine(std::move(engine));
        handleMicTestStartFailure(token, attempt, *failure);
        return;
    }
    m_micTestEngine = std::move(engine);
    m_micTestDidStartEngine = true;
    scheduleMicTestFirstBufferWatchdog(token, attempt);
}

void MicrophoneLevelTest::applyMicTestLevel(float level, Token token)
{
    if (!isMicTestSessionCurrent(token))
        return;
    // Any block in a readable format counts, silent or not.
    m_micTestDidReceiveValidBuffer = true;
    setLevels(level, std::max(level, m_micTestPeakLevel));
}

void MicrophoneLevelTest::scheduleMicTestFirstBufferWatchdog(Token token, int attempt)
{
    m_micTestFirstBufferWatchdogWorkItem = m_scheduler.schedule(
        micTestFirstBufferWatchdogDelay, [this, token, attempt] { handleMicTestFirstBufferWatchdog(token, attempt); });
}

void MicrophoneLevelTest::handleMicTestFirstBufferWatchdog(Token token, int attempt)
{
    if (!isMicTestSessionCurrent(token) || !m_micTestDidStartEngine || m_micTestDidReceiveValidBuffer
        || m_micTestDidPerformWatchdogRecovery)
        return;
    // Once per run: a stream that stays silent after its rebuild is left as it is.
    m_micTestDidPerformWatchdogRecovery = true;
    m_logger.info(
        QStringLiteral("mic test: no audio %1 s after the start, rebuilding the stream").arg(micTestFirstBufferWatchdogDelay));
    tearDownMicTestEngine();
    scheduleMicTestStart(token, attempt + 1, micTestRetryDelay);
}

void MicrophoneLevelTest::handleMicTestStartFailure(Token token, int attempt, const QString &reason)
{
    if (!isMicTestSessionCurrent(token))
        return;
    m_logger.error(QStringLiteral("mic test: start attempt %1 failed: %2").arg(attempt).arg(reason));
    tearDownMicTestEngine();
    if (attempt != 1) {
        // No further attempt: the card stays open with an empty meter until the user stops it.
        setLevels(0, m_micTestPeakLevel);
        return;
    }
    scheduleMicTestStart(token, 2, micTestRetryDelay);
}

void MicrophoneLevelTest::scheduleMicTestStart(Token token, int attempt, double delay)
{
    cancelPendingMicTestWork();
    m_micTestStartWorkItem = m_scheduler.schedule(delay, [this, token, attempt] { startMicTestEngine(token, attempt); });
}

void MicrophoneLevelTest::cancelPendingMicTestWork()
{
    m_micTestStartWorkItem.reset();
    m_micTestFirstBufferWatchdogWorkItem.reset();
}

void MicrophoneLevelTest::tearDownMicTestEngine()
{
    if (m_micTestEngine) {
        m_micTestEngine->stop();
        retireMicTestEngine(std::move(m_micTestEngine));
    }
    m_micTestDidStartEngine = false;
}

void MicrophoneLevelTest::retireMicTestEngine(std::unique_ptr<AudioCaptureStream> engine)
{
    // Every retirement restarts the grace period of all retiring streams.
    m_retiringMicTestEngines.push_back(std::move(engine));
    m_deferredMicTestEngineReleaseWorkItem = m_scheduler.schedule(micTestEngineReleaseGracePeriod,
                                                                  [this] { releaseRetiredMicTestEngines(); });
}

void MicrophoneLevelTest::releaseRetiredMicTestEngines()
{
    m_retiringMicTestEngines.clear();
    m_deferredMicTestEngineReleaseWorkItem.reset();
}

void MicrophoneLevelTest::finishMicTest()
{
    if (!m_isMicTesting)
        return;
    // A stream that never ran tells nothing about the microphone.
    if (!m_micTestDidStartEngine && !m_micTestNoAvailableInputDevice) {
        stopMicTest();
        return;
    }
    const QString mic = m_micTestTrackingDeviceName.isEmpty() ? currentMicrophoneDisplayName() : m_micTestTrackingDeviceName;
    QString micType = m_micTestTrackingMicType;
    if (micType.isEmpty())
        micType = m_settings.selectedInputDeviceUID() ? manualMicType : autoMicType;
    const bool isMicValid = !m_micTestNoAvailableInputDevice && m_micTestPeakLevel >= micTestValidLevelThreshold;
    m_settings.analyticsService().track(UsageAnalyticsEvent::micTest(micType, isMicValid, mic));
    stopMicTest();
}

void MicrophoneLevelTest::stopMicTest()
{
    m_micTestSessionToken.reset();
    cancelPendingMicTestWork();
    tearDownMicTestEngine();
    setLevels(0, 0);
    m_micTestDidReceiveValidBuffer = false;
    m_micTestDidPerformWatchdogRecovery = false;
    m_micTestNoAvailableInputDevice = false;
    trackTarget({false, {}, {}, std::nullopt});
    resumeSharedAudioEngineAfterMicTest();
    setMicTesting(false);
}

void MicrophoneLevelTest::restartMicTestIfNeeded(bool force)
{
    if (!m_isMicTesting)
        return;
    m_settings.refreshInputDevices();
    const MicTestTarget target = resolveMicTestTarget();
    const bool sameAvailability = target.hasAvailableDevices != m_micTestNoAvailableInputDevice;
    if (sameAvailability && target.deviceName == m_micTestTrackingDeviceName && target.micType == m_micTestTrackingMicType
        && target.inputUID == m_micTestTrackingInputUID && !force)
        return;
    const Token token = ++m_lastToken;
    m_micTestSessionToken = token;
    cancelPendingMicTestWork();
    tearDownMicTestEngine();
    setLevels(0, 0);
    m_micTestDidReceiveValidBuffer = false;
    m_micTestDidPerformWatchdogRecovery = false;
    m_micTestNoAvailableInputDevice = !target.hasAvailableDevices;
    trackTarget(target);
    if (!target.hasAvailableDevices)
        return;
    scheduleMicTestStart(token, 1, force ? std::max(micTestRetryDelay, micTestDeviceChangeDelay) : 0);
}

QString MicrophoneLevelTest::currentMicrophoneDisplayName() const
{
    const QList<AudioInputDeviceInfo> &devices = m_settings.availableInputDevices();
    if (devices.isEmpty())
        return m_noAvailableMicDeviceName;
    if (const std::optional<QString> &selected = m_settings.selectedInputDeviceUID()) {
        for (const AudioInputDeviceInfo &device : devices) {
            if (device.uid == *selected)
                return device.name;
        }
    }
    return defaultInputDeviceName(m_inputDeviceManager.deviceSystem())
        .value_or(localizedString(QStringLiteral("account_panel_settings_audio_system_default_microphone")));
}

QString MicrophoneLevelTest::micTestPopoverDeviceName() const
{
    if (m_isMicTesting) {
        if (m_micTestNoAvailableInputDevice)
            return m_noAvailableMicDeviceName;
        if (!m_micTestTrackingDeviceName.isEmpty())
            return m_micTestTrackingMicType == autoMicType ? autoDetectName(m_micTestTrackingDeviceName)
                                                           : m_micTestTrackingDeviceName;
    }
    const QString name = currentMicrophoneDisplayName();
    if (name == m_noAvailableMicDeviceName || m_settings.selectedInputDeviceUID())
        return name;
    return autoDetectName(name);
}

void MicrophoneLevelTest::suspendSharedAudioEngineForMicTest()
{
    if (m_micTestDidSuspendSharedAudioEngine)
        return;
    m_micTestDidSuspendSharedAudioEngine = m_dictationCapture && !m_dictationCapture->isRecording()
        && m_dictationCapture->captureState() != AudioCaptureState::Inactive;
    if (m_micTestDidSuspendSharedAudioEngine)
        m_dictationCapture->stopEngineInternal(false);
}

void MicrophoneLevelTest::resumeSharedAudioEngineAfterMicTest()
{
    if (!m_micTestDidSuspendSharedAudioEngine)
        return;
    m_micTestDidSuspendSharedAudioEngine = false;
    // Whatever the dictation set up meanwhile goes too; it sets up again when it records.
    if (m_dictationCapture && !m_dictationCapture->isRecording())
        m_dictationCapture->stopEngineInternal(false);
}

bool MicrophoneLevelTest::isDictationRecording() const
{
    return (m_dictationCapture && m_dictationCapture->isRecording())
        || m_recording.status().kind == RecordingStatus::Kind::listening;
}

void MicrophoneLevelTest::trackTarget(const MicTestTarget &target)
{
    const bool changed = target.deviceName != m_micTestTrackingDeviceName || target.micType != m_micTestTrackingMicType
        || target.inputUID != m_micTestTrackingInputUID;
    m_micTestTrackingDeviceName = target.deviceName;
    m_micTestTrackingMicType = target.micType;
    m_micTestTrackingInputUID = target.inputUID;
    if (changed)
        Q_EMIT targetChanged();
}

void MicrophoneLevelTest::setMicTesting(bool testing)
{
    if (m_isMicTesting == testing)
        return;
    m_isMicTesting = testing;
    Q_EMIT runningChanged(testing);
}

void MicrophoneLevelTest::setLevels(float level, float peak)
{
    m_micTestPeakLevel = peak;
    if (m_micLevel == level)
        return;
    m_micLevel = level;
    Q_EMIT micLevelChanged(level);
}

#include "moc_MicrophoneLevelTest.cpp"
