#include "audio/AudioCaptureController.h"

#include "async/Error.h"
#include "audio/AudioCaptureTap.h"
#include "audio/AudioInputDevices.h"
#include "audio/VoiceActivityDetector.h"
#include "audio/WAVData.h"
#include "platform/AudioCaptureBackend.h"

#include <cmath>

namespace {

QString rateText(double rate)
{
    return QString::number(rate, 'f', 1);
}

[[noreturn]] void fail(int code, const QString &message)
{
    throw async::Error(AudioCaptureController::errorDomain, code, message);
}

// The root mean square of the samples: 0 for silence, 1 for a full-scale square wave.
float level(const std::vector<float> &samples, quint32 frames)
{
    float sum = 0;
    for (quint32 frame = 0; frame < frames; ++frame)
        sum += samples[frame] * samples[frame];
    return std::sqrt(sum / float(frames));
}

} // namespace

AudioCaptureController::AudioCaptureController(AudioCaptureBackend &backend, VoiceActivityDetector &vad, RodaLogger logger,
                                               AudioCaptureDeviceLookup devices, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_vad(vad)
    , m_logger(std::move(logger))
    , m_devices(std::move(devices))
{
    // Streams are stopped before the controller goes, so the tap's hand-over never outlives it.
    // Invoked by name, so that the queued call is made inside Qt and the audio thread allocates
    // nothing that the main thread reads afterwards.
    m_tap = std::make_shared<AudioCaptureTap>(captureSampleRate, m_logger, [this] {
        QMetaObject::invokeMethod(this, "deliverConvertedBuffers", Qt::QueuedConnection);
    });
    m_engineReleaseTimer.setSingleShot(true);
    connect(&m_engineReleaseTimer, &QTimer::timeout, this, &AudioCaptureController::releaseRetiredEngines);
    connect(&m_backend, &AudioCaptureBackend::configurationChanged, this, &AudioCaptureController::handleConfigurationChange);
}

AudioCaptureController::~AudioCaptureController()
{
    disconnect(&m_backend, nullptr, this, nullptr);
    m_engineReleaseTimer.stop();
    stopEngineInternal(false);
}

// MARK: set-up

void AudioCaptureController::setupAudioEngine()
{
    m_logger.info(QStringLiteral("Setting up audio engine"));
    // The audio of a recording that a reconfiguration or a format change rebuilds for stays; a
    // fresh start makes its own collector anyway.
    stopEngineInternal(true);
    if (m_preferredInputDeviceUID) {
        setupManualCaptureSession();
        return;
    }
    m_audioEngine = openTappedStream(std::nullopt);
    const AudioCaptureFormat native = m_audioEngine ? m_audioEngine->format() : AudioCaptureFormat{};
    if (!native.isValid()) {
        m_logger.error(QStringLiteral("Invalid native input format: ")
                       + (m_audioEngine ? native.description() : QStringLiteral("no input device")));
        m_captureState = AudioCaptureState::Inactive;
        return;
    }
    m_nativeFormat = native;
    m_logger.info(QStringLiteral("Native input format: %1 Hz, %2 ch").arg(rateText(native.sampleRate)).arg(native.channelCount));
    m_tap->prepare(native);
    if (const std::optional<QString> failure = m_audioEngine->start()) {
        m_logger.error(QStringLiteral("Failed to start audio engine: ") + *failure);
        m_captureState = AudioCaptureState::Inactive;
        if (!m_isRecoveryInProgress) {
            m_isRecoveryInProgress = true;
            attempt(0);
        }
        return;
    }
    m_captureState = AudioCaptureState::Prepared;
    m_logger.info(QStringLiteral("Audio engine started and prepared"));
}

std::unique_ptr<AudioCaptureStream> AudioCaptureController::openTappedStream(const std::optional<QString> &uid)
{
    std::unique_ptr<AudioCaptureStream> stream = m_backend.openStream(uid);
    if (stream)
        stream->setBufferHandler([tap = m_tap](const AudioCaptureBuffer &buffer) { tap->process(buffer); });
    return stream;
}

void AudioCaptureController::setupManualCaptureSession()
{
    if (!m_preferredInputDeviceUID) {
        m_captureState = AudioCaptureState::Inactive;
        return;
    }
    std::unique_ptr<AudioCaptureStream> session = openTappedStream(m_preferredInputDeviceUID);
    if (!session) {
        m_logger.error(QStringLiteral("Preferred manual capture device not found. uid=") + *m_preferredInputDeviceUID);
        m_captureState = AudioCaptureState::Inactive;
        return;
    }
    if (!session->format().isValid()) {
        m_logger.error(QStringLiteral("Failed to configure manual capture session for device: ") + session->deviceName());
        m_captureState = AudioCaptureState::Inactive;
        return;
    }
    m_manualCaptureSession = std::move(session);
    // The converter is built from the first buffer's format.
    m_nativeFormat.reset();
    m_tap->reset();
    m_captureState = AudioCaptureState::Prepared;
    m_logger.info(QStringLiteral("Manual capture session prepared for device: ") + m_manualCaptureSession->deviceName());
}

// MARK: start

void AudioCaptureController::openForPendingHold()
{
    // A recording cut by a device change is still a recording: its audio waits for its resumption.
    if (m_isRecording || m_holdPending || m_isConfigurationPending || m_isDeviceSwitching)
        return;
    try {
        if (m_preferredInputDeviceUID) {
            if (!m_manualCaptureSession || m_captureState == AudioCaptureState::Inactive)
                setupAudioEngine();
            if (!m_manualCaptureSession)
                return;
            m_nativeFormat.reset();
            m_tap->reset();
        } else {
            if (!m_audioEngine || m_captureState == AudioCaptureState::Inactive)
                setupAudioEngine();
            if (!m_audioEngine || !m_nativeFormat)
                return;
            if (!m_audioEngine->isRunning())
                startEngine();
            setTapInstalled(true);
        }
        beginCollecting(false);
        m_holdPending = true;
        updateTapGate();
        if (m_manualCaptureSession && !m_manualCaptureSession->isRunning())
            m_manualCaptureSession->start();
    } catch (const async::Error &error) {
        m_logger.info(QStringLiteral("The microphone did not open for the pending hold: ") + error.localizedDescription());
        dropPendingHold();
    }
}

void AudioCaptureController::dropPendingHold()
{
    if (!std::exchange(m_holdPending, false))
        return;
    // As at the end of a recording: no stream stays open for a press that recorded nothing.
    stopEngineInternal(false);
}

void AudioCaptureController::startRecordingInternal(bool preserveState)
{
    if (m_isRecording)
        return;
    // The audio heard since the press begins the recording: collected on, not started afresh.
    const bool takesPendingHold = std::exchange(m_holdPending, false) && m_collector && !preserveState;
    if (!preserveState) {
        m_leadInFrames = 0;
        m_owedLeadIn.clear();
    }
    if (takesPendingHold)
        preserveState = true;
    if (m_preferredInputDeviceUID) {
        startManualCaptureRecording(preserveState);
        if (takesPendingHold)
            handOverPendingHoldAudio();
        return;
    }
    if (!m_audioEngine || m_captureState == AudioCaptureState::Inactive)
        setupAudioEngine();
    if (!m_audioEngine || !m_nativeFormat)
        fail(-1, QStringLiteral("Audio engine not ready"));
    const AudioCaptureFormat hardware = m_audioEngine->format();
    if (hardware.sampleRate == m_nativeFormat->sampleRate && hardware.channelCount == m_nativeFormat->channelCount) {
        if (!m_audioEngine->isRunning())
            startEngine();
    } else {
        m_logger.info(QStringLiteral("Format mismatch detected: cached=%1Hz, hw=%2Hz \u2014 rebuilding engine")
                          .arg(rateText(m_nativeFormat->sampleRate), rateText(hardware.sampleRate)));
        setupAudioEngine();
        if (!m_audioEngine || !m_nativeFormat)
            fail(-3, QStringLiteral("Audio engine not ready after format-mismatch rebuild"));
    }
    startRecordingInternalWithValidatedEngine(preserveState);
    if (takesPendingHold)
        handOverPendingHoldAudio();
}

// Reported in a later turn of the event loop, not from inside the start: the owner opens the
// stream that the chunks go to once the start has returned. What the tap still holds comes after,
// as the recording's next chunks.
void AudioCaptureController::handOverPendingHoldAudio()
{
    m_vad.reset();
    m_emittedFirstSample = false;
    m_leadInFrames = m_collector ? m_collector->accumulatedFrames() : 0;
    if (m_leadInFrames == 0)
        return;
    m_owedLeadIn = m_collector->pcmData();
    QMetaObject::invokeMethod(this, "deliverConvertedBuffers", Qt::QueuedConnection);
}

void AudioCaptureController::sendOwedLeadIn()
{
    if (!m_isRecording || m_owedLeadIn.isEmpty())
        return;
    const QByteArray leadIn = std::exchange(m_owedLeadIn, {});
    if (onPCMChunk)
        onPCMChunk(leadIn);
    announceFirstSample();
}

void AudioCaptureController::startEngine()
{
    if (const std::optional<QString> failure = m_audioEngine->start())
        fail(-2, QStringLiteral("Failed to start engine: ") + *failure);
}

void AudioCaptureController::startRecordingInternalWithValidatedEngine(bool preserveState)
{
    if (!m_audioEngine->isRunning())
        startEngine();
    beginCollecting(preserveState);
    setTapInstalled(true);
    setRecording(true);
    m_captureState = AudioCaptureState::Recording;
    m_logger.info(QStringLiteral("Recording started"));
}

void AudioCaptureController::beginCollecting(bool preserveState)
{
    if (preserveState && m_collector)
        return;
    m_collector.emplace(captureSampleRate, captureChannelCount, inputGain);
    if (preserveState)
        return;
    m_vad.reset();
    m_emittedFirstSample = false;
}

void AudioCaptureController::startManualCaptureRecording(bool preserveState)
{
    if (!m_manualCaptureSession || m_captureState == AudioCaptureState::Inactive)
        setupAudioEngine();
    if (!m_manualCaptureSession)
        fail(-11, QStringLiteral("Manual capture session not ready"));
    if (!preserveState) {
        m_nativeFormat.reset();
        m_tap->reset();
    }
    beginCollecting(preserveState);
    // Recording before the stream starts, so that its first buffers are taken.
    setRecording(true);
    m_captureState = AudioCaptureState::Recording;
    if (!m_manualCaptureSession->isRunning())
        m_manualCaptureSession->start();
    if (!m_manualCaptureSession->isRunning()) {
        setRecording(false);
        m_captureState = AudioCaptureState::Prepared;
        fail(-12, QStringLiteral("Failed to start manual capture session"));
    }
    m_logger.info(QStringLiteral("Manual capture recording started"));
}

// MARK: delivery

void AudioCaptureController::deliverConvertedBuffers()
{
    // Every chunk of a recording that took a pending hold's audio comes after that audio.
    sendOwedLeadIn();
    for (const AudioFloatBuffer &buffer : m_tap->takeConverted())
        deliver(buffer);
}

void AudioCaptureController::deliver(const AudioFloatBuffer &buffer)
{
    if (!m_collector)
        return;
    const bool wasRecording = m_isRecording;
    const std::optional<QByteArray> chunk = m_collector->append(buffer);
    if (!wasRecording)
        return;
    if (chunk && onPCMChunk)
        onPCMChunk(*chunk);
    announceFirstSample();
    if (buffer.channels.empty() || buffer.frameLength == 0)
        return;
    const float meter = level(buffer.channels.front(), buffer.frameLength);
    QMetaObject::invokeMethod(
        this,
        [this, meter] {
            if (onMeteringUpdate)
                onMeteringUpdate(meter);
        },
        Qt::QueuedConnection);
}

void AudioCaptureController::announceFirstSample()
{
    if (std::exchange(m_emittedFirstSample, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onFirstSample)
                onFirstSample();
        },
        Qt::QueuedConnection);
}

// MARK: stop, cancel, snapshot

std::optional<RecordedClip> AudioCaptureController::stopRecording(bool skipTapRemoval)
{
    if (!m_isRecording || m_isStoppingRecording)
        return std::nullopt;
    m_isStoppingRecording = true;
    // Everything converted before the stop goes into the clip, and to the stream as chunks of the
    // recording: the last words are not the stream's to lose.
    m_tap->setOpen(false);
    deliverConvertedBuffers();
    setRecording(false);
    if (m_manualCaptureSession && m_manualCaptureSession->isRunning())
        m_manualCaptureSession->stop();
    if (!skipTapRemoval && !m_isDeviceSwitching)
        setTapInstalled(false);
    if (!m_collector) {
        m_logger.error(QStringLiteral("Collector missing when stopping recording"));
        stopEngineInternal(false);
        m_isStoppingRecording = false;
        return std::nullopt;
    }
    RecordedClip clip = makeClip();
    m_collector.reset();
    m_vad.reset();
    m_emittedFirstSample = false;
    m_logger.info(QStringLiteral("Recording stopped, duration: ") + QString::number(clip.duration));
    stopEngineInternal(false);
    m_isStoppingRecording = false;
    return clip;
}

RecordedClip AudioCaptureController::makeClip() const
{
    const double rate = m_collector->sampleRate();
    return RecordedClip{makeWAVData(m_collector->pcmData(), qint64(rate), m_collector->channelCount()),
                        rate > 0 ? m_collector->accumulatedFrames() / rate : 0.0,
                        m_collector->pcmData(),
                        int(captureSampleRate),
                        captureChannelCount,
                        rate > 0 ? m_leadInFrames / rate : 0.0};
}

void AudioCaptureController::cancelRecording()
{
    if (!m_isRecording)
        return;
    setRecording(false);
    if (m_manualCaptureSession && m_manualCaptureSession->isRunning())
        m_manualCaptureSession->stop();
    if (!m_isDeviceSwitching)
        setTapInstalled(false);
    m_collector.reset();
    m_vad.reset();
    m_emittedFirstSample = false;
    m_logger.info(QStringLiteral("Recording cancelled"));
    stopEngineInternal(false);
}

std::optional<RecordedClip> AudioCaptureController::makeClipSnapshot()
{
    deliverConvertedBuffers();
    if (!m_collector)
        return std::nullopt;
    RecordedClip clip = makeClip();
    if (clip.duration <= 0)
        return std::nullopt;
    return clip;
}

// MARK: preferences

bool AudioCaptureController::setPreferredInputDevice(std::optional<QString> uid)
{
    if (uid)
        uid = uid->trimmed();
    if (uid == m_preferredInputDeviceUID) {
        applyRefreshRule();
        return true;
    }
    if (uid && !m_devices.hasInputDevice(*uid)) {
        m_preferredInputDeviceUID.reset();
        applyRefreshRule();
        return false;
    }
    m_preferredInputDeviceUID = uid;
    applyRefreshRule();
    return true;
}

void AudioCaptureController::applyRefreshRule()
{
    if (!m_isRecording && m_captureState != AudioCaptureState::Inactive)
        stopEngineInternal(false);
}

void AudioCaptureController::updateVADConfiguration(const VADConfiguration &configuration)
{
    m_vad.update(configuration);
}

// MARK: tear-down

void AudioCaptureController::stopEngineInternal(bool preserveRecordingState)
{
    m_holdPending = false;
    setRecording(false);
    m_captureState = AudioCaptureState::Inactive;
    if (m_manualCaptureSession && m_manualCaptureSession->isRunning())
        m_manualCaptureSession->stop();
    if (m_audioEngine && m_audioEngine->isRunning())
        m_audioEngine->stop();
    // Audio converted before the tear-down still belongs to a recording that goes on.
    if (preserveRecordingState)
        deliverConvertedBuffers();
    m_tap->reset();
    m_nativeFormat.reset();
    m_manualCaptureSession.reset();
    if (!preserveRecordingState) {
        m_collector.reset();
        m_owedLeadIn.clear();
    }
    setTapInstalled(false);
    if (m_audioEngine)
        retainEngineForDeferredRelease(std::move(m_audioEngine));
    m_logger.info(QStringLiteral("Audio engine stopped"));
}

void AudioCaptureController::retainEngineForDeferredRelease(std::unique_ptr<AudioCaptureStream> engine)
{
    m_retiringAudioEngines.push_back(std::move(engine));
    m_releaseLogLocation = std::source_location::current();
    m_engineReleaseTimer.start(m_timing.engineReleaseGracePeriod);
}

void AudioCaptureController::releaseRetiredEngines()
{
    m_retiringAudioEngines.clear();
    m_logger.info(QStringLiteral("Deferred audio engine release completed"), m_releaseLogLocation);
}

// MARK: tap gate

void AudioCaptureController::setRecording(bool recording)
{
    m_isRecording = recording;
    updateTapGate();
}

void AudioCaptureController::setTapInstalled(bool installed)
{
    m_isTapInstalled = installed;
    updateTapGate();
}

void AudioCaptureController::setConfigurationPending(bool pending)
{
    m_isConfigurationPending = pending;
    updateTapGate();
}

void AudioCaptureController::updateTapGate()
{
    const bool tapped = m_manualCaptureSession || m_isTapInstalled;
    m_tap->setOpen((m_isRecording || m_holdPending) && tapped && !m_isConfigurationPending);
}

// MARK: recovery

void AudioCaptureController::handleConfigurationChange()
{
    m_logger.info(QStringLiteral("Audio configuration change detected"));
    if (onDeviceChanged)
        onDeviceChanged(m_devices.defaultInputDeviceName());
    if (m_manualCaptureSession) {
        m_logger.info(QStringLiteral("Ignoring AVAudioEngine configuration change while using explicit manual capture"));
        return;
    }
    if (!m_isRecording)
        return;
    if (m_shouldAutoRestoreAfterDeviceChange || m_preferredInputDeviceUID) {
        if (!m_shouldAutoRestoreAfterDeviceChange && m_isDeviceSwitching) {
            m_logger.info(QStringLiteral("Skip manual-input repair because device switching is already in progress"));
            return;
        }
        if (!m_shouldAutoRestoreAfterDeviceChange)
            m_logger.info(QStringLiteral("Manual preferred input active during configuration change; rebuild engine and hand "
                                         "off recovery to coordinator"));
        const bool wasSwitching = m_isDeviceSwitching;
        m_isDeviceSwitching = true;
        const std::optional<bool> resume = m_shouldAutoRestoreAfterDeviceChange ? std::nullopt : std::optional(false);
        // A switch that nothing will finish must not leave the flag set: stop and cancel would
        // leave the tap alone for good.
        if (!gracefulReconfiguration(m_timing.configurationChangeDelay, resume))
            m_isDeviceSwitching = wasSwitching;
        return;
    }
    if (!m_audioEngine) {
        m_logger.error(QStringLiteral("Audio engine missing during active recording configuration change"));
    } else if (m_audioEngine->isRunning()) {
        m_logger.info(QStringLiteral("Skip engine reconfiguration during active recording (managed by coordinator)"));
    } else if (const std::optional<QString> failure = m_audioEngine->start()) {
        m_logger.error(QStringLiteral("Failed to restart engine after configuration change: ") + *failure);
    } else {
        m_logger.info(QStringLiteral("Restarted engine after configuration change during active recording"));
    }
}

bool AudioCaptureController::gracefulReconfiguration(std::chrono::milliseconds delay,
                                                     std::optional<bool> shouldResumeRecordingAfterRebuild)
{
    if (m_isConfigurationPending || m_isRecoveryInProgress) {
        m_pendingReconfiguration = true;
        m_logger.info(QStringLiteral("Reconfiguration already in progress, will re-trigger after current one completes"));
        // Only a running reconfiguration replays the deferred one; the recovery chain does not.
        return m_isConfigurationPending;
    }
    setConfigurationPending(true);
    m_pendingReconfiguration = false;
    const bool wasRecording = m_isRecording;
    const bool resume = shouldResumeRecordingAfterRebuild.value_or(m_shouldAutoRestoreAfterDeviceChange);
    std::optional<RecordedClip> snapshot;
    if (wasRecording) {
        snapshot = makeClipSnapshot();
        m_logger.info(QStringLiteral("Preserved ") + QString::number(snapshot ? snapshot->duration : 0.0, 'f', 1)
                      + QStringLiteral("s of audio before reconfiguration"));
    }
    stopEngineInternal(wasRecording);
    QTimer::singleShot(delay, this, [this, wasRecording, resume, snapshot, delay] {
        setupAudioEngine();
        QTimer::singleShot(m_timing.reconfigurationFinishDelay, this, [this, wasRecording, resume, snapshot, delay] {
            finishReconfiguration(wasRecording, resume, snapshot, delay);
        });
    });
    return true;
}

void AudioCaptureController::finishReconfiguration(bool wasRecording, bool resume, std::optional<RecordedClip> snapshot,
                                                   std::chrono::milliseconds delay)
{
    setConfigurationPending(false);
    if (wasRecording && resume) {
        m_logger.info(QStringLiteral("Restoring recording after device change"));
        try {
            startRecordingInternal(true);
            if (snapshot && onRecordingInterrupted)
                onRecordingInterrupted(snapshot);
        } catch (const async::Error &error) {
            m_logger.error(QStringLiteral("Failed to restore recording: ") + error.localizedDescription());
            if (onRecordingInterrupted)
                onRecordingInterrupted(snapshot);
        }
    } else if (wasRecording) {
        m_logger.info(QStringLiteral("Auto-restore disabled; skip recording resume after device change"));
        if (onRecordingInterrupted)
            onRecordingInterrupted(snapshot);
    }
    if (m_pendingReconfiguration) {
        m_logger.info(QStringLiteral("Processing deferred configuration change"));
        m_pendingReconfiguration = false;
        gracefulReconfiguration(delay, resume);
        return;
    }
    m_isDeviceSwitching = false;
    if (onDeviceSwitchCompleted)
        onDeviceSwitchCompleted();
}

void AudioCaptureController::attempt(int index)
{
    if (index >= int(m_timing.recoveryDelays.size())) {
        m_logger.error(QStringLiteral("Audio recovery failed after all attempts"));
        m_isRecoveryInProgress = false;
        return;
    }
    QTimer::singleShot(m_timing.recoveryDelays[size_t(index)], this, [this, index] {
        m_logger.info(QStringLiteral("Recovery attempt ") + QString::number(index + 1));
        // A start in between may have brought the stream up; setting up again would tear down
        // the recording it carries.
        if (m_captureState == AudioCaptureState::Inactive)
            setupAudioEngine();
        if (m_captureState != AudioCaptureState::Inactive) {
            m_logger.info(QStringLiteral("Recovery successful"));
            m_isRecoveryInProgress = false;
            return;
        }
        attempt(index + 1);
    });
}

AudioCaptureDeviceLookup AudioCaptureDeviceLookup::of(AudioDeviceSystem &system)
{
    AudioCaptureDeviceLookup lookup;
    lookup.hasInputDevice = [&system](const QString &uid) { return ::deviceID(system, uid).has_value(); };
    lookup.defaultInputDeviceName = [&system] { return ::defaultInputDeviceName(system); };
    return lookup;
}

#include "moc_AudioCaptureController.cpp"
