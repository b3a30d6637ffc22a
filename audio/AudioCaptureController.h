#pragma once

#include "audio/PCMBufferCollector.h"
#include "audio/RecordedClip.h"
#include "audio/VADConfiguration.h"
#include "core/RodaLogger.h"
#include "platform/AudioCaptureFormat.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <vector>

class AudioCaptureBackend;
class AudioCaptureStream;
class AudioCaptureTap;
class VoiceActivityDetector;
struct AudioFloatBuffer;

enum class AudioCaptureState {
    Inactive, // no usable stream
    Prepared, // the default input's stream runs, or the chosen device's stream is set up; no recording
    Recording,
};

// What the controller needs to know of the machine's input devices; the composition root wires it
// to the input device manager.
class AudioDeviceSystem;

struct AudioCaptureDeviceLookup
{
    // Whether an input device has this unique id.
    std::function<bool(const QString &uid)> hasInputDevice;
    // The name of the system default input, if there is one.
    std::function<std::optional<QString>()> defaultInputDeviceName;

    // The inputs the sound server lists, as the input device manager sees them.
    static AudioCaptureDeviceLookup of(AudioDeviceSystem &system);
};

// Records the microphone for dictation: 16 kHz mono audio, collected as 16-bit PCM with the
// recording gain, reported chunk by chunk, with the first sample and a level for the meter, and
// returned as a clip at the end. Follows the user's preferred input device (none: the system
// default input, whose stream runs while prepared; a preferred device: a stream opened for it and
// run only while recording), survives configuration changes during a recording and retries a
// default input that does not start.
//
// Lives on the main thread, where every operation and callback runs. The audio thread only
// converts, inside an AudioCaptureTap; converted audio comes back to the main thread by a queued
// call.
class AudioCaptureController : public QObject
{
    Q_OBJECT

public:
    // The delays of the recovery from configuration changes and failed starts.
    struct Timing
    {
        std::chrono::milliseconds configurationChangeDelay{300};   // tear-down to rebuild
        std::chrono::milliseconds reconfigurationFinishDelay{100}; // rebuild to resume
        std::vector<std::chrono::milliseconds> recoveryDelays{std::chrono::milliseconds(500), std::chrono::milliseconds(1000),
                                                              std::chrono::milliseconds(2000)};
        std::chrono::milliseconds engineReleaseGracePeriod{1000}; // a stopped stream lives on this long
    };

    static constexpr double captureSampleRate = 16000;
    static constexpr int captureChannelCount = 1;
    static constexpr float inputGain = PCMBufferCollector::recordingGain;
    static inline const QString errorDomain = QStringLiteral("AudioCaptureController");

    // `backend`, `vad` and the lookup's functions are used for the controller's whole life.
    AudioCaptureController(AudioCaptureBackend &backend, VoiceActivityDetector &vad, RodaLogger logger,
                           AudioCaptureDeviceLookup devices, QObject *parent = nullptr);
    ~AudioCaptureController() override;

    // Starts a recording; `preserveState` continues the audio collected so far. Does nothing
    // during a recording. Throws async::Error of errorDomain: -1 not ready, -2 the stream did not
    // start, -3 not ready after a format change, -11 the chosen device cannot be prepared, -12 its
    // stream did not start.
    void startRecordingInternal(bool preserveState);
    // The dictation key went down and its hold is pending: the microphone opens now, and what it
    // hears until startRecordingInternal() becomes the start of that recording (the clip's lead-in).
    // The lead-in is the recording's first chunk, reported after the start has returned, so that
    // the owner can open the stream for the chunks right after the start. Does nothing during a
    // recording (also one that a device change holds up), or when the microphone cannot open (the
    // recording's own start reports that).
    void openForPendingHold();
    // The press ended as a tap or a combination, or no recording came of it: what was heard since
    // is dropped and the streams are torn down as at the end of a recording. Nothing changes once
    // a recording took it.
    void dropPendingHold();
    bool isHoldPending() const { return m_holdPending; }
    // Ends the recording and returns its clip; none without a recording or during another stop.
    std::optional<RecordedClip> stopRecording(bool skipTapRemoval = false);
    void cancelRecording();
    // The audio collected so far, if any; the recording goes on.
    std::optional<RecordedClip> makeClipSnapshot();
    // The device to record from; none for the system default input. Whether the preference now
    // names the requested device (false when no input device has it, and the preference is
    // cleared). Takes effect at the next set-up; a prepared idle stream is torn down for it.
    // The input device manager's hook for a chosen device calls this.
    bool setPreferredInputDevice(std::optional<QString> uid);
    void updateVADConfiguration(const VADConfiguration &configuration);
    // Tears down the streams; `preserveRecordingState` keeps the collected audio.
    void stopEngineInternal(bool preserveRecordingState);

    bool isRecording() const { return m_isRecording; }
    AudioCaptureState captureState() const { return m_captureState; }
    std::optional<QString> preferredInputDeviceUID() const { return m_preferredInputDeviceUID; }
    // Whether the running recording has delivered any audio yet.
    bool emittedFirstSample() const { return m_emittedFirstSample; }
    bool isDeviceSwitching() const { return m_isDeviceSwitching; }
    void setDeviceSwitching(bool switching) { m_isDeviceSwitching = switching; }
    bool shouldAutoRestoreAfterDeviceChange() const { return m_shouldAutoRestoreAfterDeviceChange; }
    void setShouldAutoRestoreAfterDeviceChange(bool restore) { m_shouldAutoRestoreAfterDeviceChange = restore; }
    bool isRecoveryInProgress() const { return m_isRecoveryInProgress; }
    void setTiming(const Timing &timing) { m_timing = timing; }

    // Each called on the main thread.
    std::function<void(float level)> onMeteringUpdate;
    std::function<void()> onSpeechBegan; // never called: nothing evaluates voice activity while recording
    std::function<void()> onSpeechEnded; // never called
    std::function<void()> onFirstSample;
    std::function<void(const QByteArray &pcm)> onPCMChunk;
    std::function<void(const std::optional<QString> &defaultInputName)> onDeviceChanged;
    std::function<void(const std::optional<RecordedClip> &clip)> onRecordingInterrupted;
    std::function<void()> onDeviceSwitchCompleted;

private:
    void setupAudioEngine();
    void setupManualCaptureSession();
    void startManualCaptureRecording(bool preserveState);
    void startRecordingInternalWithValidatedEngine(bool preserveState);
    void startEngine(); // throws -2
    void beginCollecting(bool preserveState);
    // Hands the converted audio waiting in the tap to the recording; the tap asks for it by name.
    Q_INVOKABLE void deliverConvertedBuffers();
    void deliver(const AudioFloatBuffer &buffer);
    void announceFirstSample();
    // At the start of a recording that takes the pending hold's audio: that audio goes out first.
    void handOverPendingHoldAudio();
    // The lead-in, if the running recording still owes it to onPCMChunk.
    void sendOwedLeadIn();
    RecordedClip makeClip() const;
    void retainEngineForDeferredRelease(std::unique_ptr<AudioCaptureStream> engine);
    void releaseRetiredEngines();
    void applyRefreshRule();
    std::unique_ptr<AudioCaptureStream> openTappedStream(const std::optional<QString> &uid);

    void setRecording(bool recording);
    void setTapInstalled(bool installed);
    void setConfigurationPending(bool pending);
    void updateTapGate();

    // Recovery from configuration changes and failed starts.
    void handleConfigurationChange();
    bool gracefulReconfiguration(std::chrono::milliseconds delay, std::optional<bool> shouldResumeRecordingAfterRebuild);
    void finishReconfiguration(bool wasRecording, bool resume, std::optional<RecordedClip> snapshot,
                               std::chrono::milliseconds delay);
    void attempt(int index);

    AudioCaptureBackend &m_backend;
    VoiceActivityDetector &m_vad;
    const RodaLogger m_logger;
    const AudioCaptureDeviceLookup m_devices;
    Timing m_timing;
    std::shared_ptr<AudioCaptureTap> m_tap;

    std::unique_ptr<AudioCaptureStream> m_audioEngine;          // the default input's stream
    std::unique_ptr<AudioCaptureStream> m_manualCaptureSession; // the preferred device's stream
    std::optional<AudioCaptureFormat> m_nativeFormat;
    std::optional<PCMBufferCollector> m_collector;
    std::optional<QString> m_preferredInputDeviceUID;
    std::vector<std::unique_ptr<AudioCaptureStream>> m_retiringAudioEngines;
    QTimer m_engineReleaseTimer;
    std::source_location m_releaseLogLocation;

    AudioCaptureState m_captureState = AudioCaptureState::Inactive;
    bool m_isRecording = false;
    bool m_holdPending = false;
    quint32 m_leadInFrames = 0; // of the running recording, heard while its hold was pending
    QByteArray m_owedLeadIn;    // that audio, until it has gone out as the recording's first chunk
    bool m_emittedFirstSample = false;
    bool m_isStoppingRecording = false;
    bool m_isTapInstalled = false;
    bool m_isConfigurationPending = false;
    bool m_isRecoveryInProgress = false;
    bool m_pendingReconfiguration = false;
    bool m_shouldAutoRestoreAfterDeviceChange = true;
    bool m_isDeviceSwitching = false;
};
