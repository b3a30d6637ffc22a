#pragma once

#include "audio/AudioCaptureController.h"
#include "audio/VoiceActivityDetector.h"
#include "platform/testing/FakeAudioCaptureBackend.h"

#include <QTest>

#include <memory>

// The category of the capture controller's log lines.
inline const QString audioCategory = QStringLiteral("com.kesto.agent.audio");

// A capture controller on fake devices, with short recovery delays, that records what its
// callbacks report. The built-in microphone "mic" (48 kHz float stereo, a 440 Hz sine at half
// scale) is the default input.
struct AudioCaptureHarness
{
    AudioCaptureHarness()
    {
        backend.addDevice(QStringLiteral("mic"), QStringLiteral("Built-in Microphone"), micFormat,
                          FakeAudioCaptureBackend::sine(440, 0.5));
        controller = std::make_unique<AudioCaptureController>(
            backend, vad, RodaLogger(QStringLiteral("audio")),
            AudioCaptureDeviceLookup{[this](const QString &uid) { return backend.device(uid) != nullptr; },
                                     [this]() -> std::optional<QString> {
                                         const std::unique_ptr<AudioCaptureStream> stream = backend.openStream(std::nullopt);
                                         return stream ? std::optional(stream->deviceName()) : std::nullopt;
                                     }});
        using std::chrono::milliseconds;
        controller->setTiming({.configurationChangeDelay = milliseconds(30),
                               .reconfigurationFinishDelay = milliseconds(10),
                               .recoveryDelays = {milliseconds(20), milliseconds(40), milliseconds(80)},
                               .engineReleaseGracePeriod = milliseconds(50)});
        controller->onPCMChunk = [this](const QByteArray &chunk) { chunks.append(chunk); };
        controller->onFirstSample = [this] { ++firstSamples; };
        controller->onMeteringUpdate = [this](float level) { levels.append(level); };
        controller->onDeviceChanged = [this](const std::optional<QString> &name) { deviceChanges.append(name); };
        controller->onRecordingInterrupted = [this](const std::optional<RecordedClip> &clip) { interruptions.append(clip); };
        controller->onDeviceSwitchCompleted = [this] { ++switchesCompleted; };
    }

    // Lets the queued deliveries and the callbacks they schedule run.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    QByteArray collectedPCM() const { return chunks.join(); }

    static inline const AudioCaptureFormat micFormat{48000, 2, AudioCaptureFormat::SampleType::Float32};

    FakeAudioCaptureBackend backend;
    VoiceActivityDetector vad{VADConfiguration{0.6f, 0.4f, 0.3, 0.6}};
    std::unique_ptr<AudioCaptureController> controller;
    QList<QByteArray> chunks;
    int firstSamples = 0;
    QList<float> levels;
    QList<std::optional<QString>> deviceChanges;
    QList<std::optional<RecordedClip>> interruptions;
    int switchesCompleted = 0;
};
