#pragma once

#include "core/DefaultInstructions.h"
#include "core/HotkeyDescriptor.h"
#include "core/HotwordReplacement.h"
#include "core/PersonaConfig.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class AudioInputSource {
    microphone,
    systemAudio,
};

enum class StreamingPreviewMode {
    disabled,
    streaming,
};

QString rawValue(AudioInputSource source);
QString rawValue(StreamingPreviewMode mode);

// Every user preference and tuning value of the application, as one plain value. Member
// initialisers are the defaults, except the personas and the active persona id, which come from
// the built-in catalogue (see defaultValue()). Durations are in seconds.
struct VozoZovurido
{
    QString modelName = QStringLiteral("vendral-asr-vllm");
    double endpointTimeout = 60;
    bool privacyModeEnabled = false;
    HotkeyDescriptor hotkey = HotkeyDescriptor::fnKey();
    HotkeyDescriptor handsFreeHotkey = HotkeyDescriptor::fnSpace();
    QString updateChannel = QStringLiteral("stable");
    float vadEnterThreshold = 0.6f;
    float vadExitThreshold = 0.4f;
    double vadMinimumSpeechDuration = 0.3;
    double vadSilenceDuration = 0.6;
    bool autoCapitalize = true;
    bool useSmartPunctuation = true;
    QString polisherModelName = QStringLiteral("vendral-orv-4.5");
    double polisherTemperature = 0.2;
    qint64 polisherMaxTokens = 512;
    QStringList polisherHotwords;
    QList<HotwordReplacement> hotwordReplacements;
    bool autoHotwordLearningEnabled = true;
    std::optional<bool> personaHotkeySwitchEnabled = true;
    bool enableRemotePolisher = true;
    QString polisherBaseInstruction = DefaultInstructions::polisherBaseInstruction();
    QString voiceCommandSystemInstruction = DefaultInstructions::voiceCommandSystemInstruction();
    QString polisherCustomInstruction;
    bool useFnLongPress = true;
    bool handsFreeAutoLatchEnabled = false;
    double handsFreeAutoLatchDelay = 10;
    double fnHoldActivationDelay = 0.01;
    double minimumRecordingDuration = 0.5;
    double previewRefreshInterval = 0.18;
    AudioInputSource preferredAudioInput = AudioInputSource::microphone;
    std::optional<QString> selectedInputDeviceUID;
    std::optional<bool> autoSelectExternalMic = true;
    bool muteOtherAudioDuringRecording = false;
    StreamingPreviewMode streamingPreviewMode = StreamingPreviewMode::streaming;
    bool preferWebsocketDictation = true;
    bool launchAtLogin = true;
    std::optional<bool> suppressHomeOnAutoLaunch = false;
    bool showAppInDock = true;
    bool enableMeetingDetection = false;
    double meetingPromptCooldown = 300;
    bool enableVoiceAgent = true;
    double agentUndoWindow = 300;
    bool agentRequireConfirmationForDangerousActions = true;
    QStringList mutedMeetingBundleIDs;
    bool autoGenerateMeetingSummary = false;
    bool autoGenerateMeetingNotes = false;
    bool enableWakeWordTask = true;
    QString taskAgentModelName = QStringLiteral("vendral-orv-4.5");
    double taskAgentTemperature = 0.6;
    qint64 taskAgentMaxTokens = 640;
    QString taskAgentSystemInstruction = DefaultInstructions::taskAgentSystemInstruction();
    QList<PersonaConfig> personas;
    QString activePersonaID;

    // The defaults, with the catalogue's personas in the language of the first use; built once.
    static const VozoZovurido &defaultValue();

    // Every field under its own name; the four optional fields only when present. Integers are
    // written as JSON integers, so that no digit of a 64-bit value is lost.
    QJsonObject toJson() const;
    // The fields that have no JSON form (a number that is infinite or not a number), which the
    // JSON text would turn into null; the record can be written faithfully only when empty.
    QStringList unencodableFields() const;

    struct Decoded;
    // Reads the record field by field: a field that is missing or cannot be read (also a number
    // out of its type's range) keeps its default, and each such field is named in `problems`, as
    // are keys this version does not know; a list keeps the elements it can read.
    static Decoded decode(const QJsonObject &json);
    // The same from JSON text. A number beyond the range of a double, which makes Qt refuse the
    // whole text, costs only its own field; text that is not a JSON object gives the defaults.
    static Decoded decode(const QByteArray &json);

    // The field names, in field order.
    static const QStringList &fieldNames();

    friend bool operator==(const VozoZovurido &, const VozoZovurido &) = default;
};

struct VozoZovurido::Decoded
{
    VozoZovurido record;
    QStringList problems; // empty when the JSON was read completely
};
