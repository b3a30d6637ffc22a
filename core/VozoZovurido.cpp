#include "core/VozoZovurido.h"

#include <orv/OrvJSONValue.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::optional<AudioInputSource> audioInputFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("microphone"))
        return AudioInputSource::microphone;
    if (raw == QLatin1String("systemAudio"))
        return AudioInputSource::systemAudio;
    return std::nullopt;
}

std::optional<StreamingPreviewMode> previewModeFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("disabled"))
        return StreamingPreviewMode::disabled;
    if (raw == QLatin1String("streaming"))
        return StreamingPreviewMode::streaming;
    return std::nullopt;
}

// A single-precision value written with its shortest decimal form, so 0.6f is stored as 0.6.
QJsonValue floatJson(float value)
{
    if (!std::isfinite(value))
        return double(value); // no decimal form; left for unencodableFields() to name
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof(text), value);
    return QByteArray(text, end.ptr - text).toDouble();
}

bool hasNonFiniteNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return !std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(), [](const QJsonValue &v) { return hasNonFiniteNumber(v); });
    }
    const QJsonObject object = value.toObject();
    return std::any_of(object.begin(), object.end(), [](const QJsonValue &v) { return hasNonFiniteNumber(v); });
}

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Qt refuses a whole document for one number that a double cannot hold (1e400, and 1e-400 too).
// Each such number is read as null instead, and named in `problems`.
std::optional<QJsonDocument> parseReadingHugeNumbersAsNull(QByteArray text, QStringList &problems)
{
    for (;;) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError)
            return document;
        if (error.error != QJsonParseError::IllegalNumber)
            return std::nullopt;
        // The parser stops right after the number it refuses.
        const qsizetype end = error.offset;
        qsizetype start = end;
        while (start > 0 && isNumberCharacter(text.at(start - 1)))
            --start;
        const char *first = text.constData() + start;
        const char *last = text.constData() + end;
        double number = 0;
        const std::from_chars_result read = std::from_chars(first, last, number);
        if (start == end || read.ec != std::errc::result_out_of_range || read.ptr != last)
            return std::nullopt; // a malformed number: the text is damaged beyond one field
        problems.append(QStringLiteral("out-of-range number ") + QString::fromLatin1(first, end - start));
        text.replace(start, end - start, "null");
    }
}

template<typename T>
QJsonArray arrayOf(const QList<T> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value.toJson());
    return array;
}

// Reads fields into a record, each keeping its current (default) value when it cannot be read.
class FieldReader
{
public:
    FieldReader(const QJsonObject &json, QStringList &problems)
        : m_json(json)
        , m_problems(problems)
    {
    }

    void readString(const QString &key, QString &field)
    {
        read(key, field, &QJsonValue::isString, [](const QJsonValue &v) { return v.toString(); });
    }
    void readBool(const QString &key, bool &field)
    {
        read(key, field, &QJsonValue::isBool, [](const QJsonValue &v) { return v.toBool(); });
    }
    void readDouble(const QString &key, double &field)
    {
        read(key, field, &QJsonValue::isDouble, [](const QJsonValue &v) { return v.toDouble(); });
    }

    // A double beyond the range of float has no float value (converting it is undefined).
    void readFloat(const QString &key, float &field)
    {
        const QJsonValue value = m_json.value(key);
        if (value.isDouble() && std::abs(value.toDouble()) <= std::numeric_limits<float>::max())
            field = float(value.toDouble());
        else
            fail(key);
    }

    void readInteger(const QString &key, qint64 &field)
    {
        if (const std::optional<qint64> number = OrvJSONValue::integerValue(m_json.value(key)))
            field = *number;
        else
            fail(key);
    }

    void readHotkey(const QString &key, HotkeyDescriptor &field)
    {
        if (const std::optional<HotkeyDescriptor> hotkey = HotkeyDescriptor::fromJson(m_json.value(key)))
            field = *hotkey;
        else
            fail(key);
    }

    void readStringList(const QString &key, QStringList &field)
    {
        const QJsonValue value = m_json.value(key);
        if (!value.isArray())
            return fail(key);
        QStringList result;
        for (const QJsonValue &element : value.toArray()) {
            if (element.isString())
                result.append(element.toString());
            else
                fail(key);
        }
        field = result;
    }

    void readReplacements(const QString &key, QList<HotwordReplacement> &field)
    {
        const QJsonValue value = m_json.value(key);
        if (!value.isArray())
            return fail(key);
        QList<HotwordReplacement> result;
        for (const QJsonValue &element : value.toArray()) {
            QString why;
            if (const std::optional<HotwordReplacement> entry = HotwordReplacement::fromJson(element, &why))
                result.append(*entry);
            else
                m_problems.append(key + QStringLiteral(": ") + why);
        }
        field = result;
    }

    void readPersonas(const QString &key, QList<PersonaConfig> &field)
    {
        const QJsonValue value = m_json.value(key);
        if (!value.isArray())
            return fail(key);
        QList<PersonaConfig> result;
        for (const QJsonValue &element : value.toArray()) {
            if (const std::optional<PersonaConfig> persona = PersonaConfig::fromJson(element))
                result.append(*persona);
            else
                fail(key);
        }
        field = result;
    }

    // Optional fields: a missing key or null is absent; a value of another type keeps the default.
    void readOptionalBool(const QString &key, std::optional<bool> &field)
    {
        const QJsonValue value = m_json.value(key);
        if (value.isUndefined() || value.isNull())
            field.reset();
        else if (value.isBool())
            field = value.toBool();
        else
            fail(key);
    }

    void readOptionalString(const QString &key, std::optional<QString> &field)
    {
        const QJsonValue value = m_json.value(key);
        if (value.isUndefined() || value.isNull())
            field.reset();
        else if (value.isString())
            field = value.toString();
        else
            fail(key);
    }

    void readAudioInput(const QString &key, AudioInputSource &field)
    {
        if (const auto known = audioInputFromRawValue(m_json.value(key).toString()); known && m_json.value(key).isString())
            field = *known;
        else
            fail(key);
    }

    void readPreviewMode(const QString &key, StreamingPreviewMode &field)
    {
        if (const auto known = previewModeFromRawValue(m_json.value(key).toString()); known && m_json.value(key).isString())
            field = *known;
        else
            fail(key);
    }

private:
    template<typename T, typename Convert>
    void read(const QString &key, T &field, bool (QJsonValue::*matches)() const, Convert convert)
    {
        const QJsonValue value = m_json.value(key);
        if ((value.*matches)())
            field = convert(value);
        else
            fail(key);
    }

    void fail(const QString &key)
    {
        if (!m_problems.contains(key))
            m_problems.append(key);
    }

    const QJsonObject &m_json;
    QStringList &m_problems;
};

} // namespace

QString rawValue(AudioInputSource source)
{
    return source == AudioInputSource::systemAudio ? QStringLiteral("systemAudio") : QStringLiteral("microphone");
}

QString rawValue(StreamingPreviewMode mode)
{
    return mode == StreamingPreviewMode::disabled ? QStringLiteral("disabled") : QStringLiteral("streaming");
}

const VozoZovurido &VozoZovurido::defaultValue()
{
    static const VozoZovurido value = [] {
        VozoZovurido record;
        record.personas = PersonaConfig::builtinPersonas();
        record.activePersonaID = PersonaConfig::firstBuiltinPersonaID();
        return record;
    }();
    return value;
}

const QStringList &VozoZovurido::fieldNames()
{
    static const QStringList names{QStringLiteral("modelName"),
                                   QStringLiteral("endpointTimeout"),
                                   QStringLiteral("privacyModeEnabled"),
                                   QStringLiteral("hotkey"),
                                   QStringLiteral("handsFreeHotkey"),
                                   QStringLiteral("updateChannel"),
                                   QStringLiteral("vadEnterThreshold"),
                                   QStringLiteral("vadExitThreshold"),
                                   QStringLiteral("vadMinimumSpeechDuration"),
                                   QStringLiteral("vadSilenceDuration"),
                                   QStringLiteral("autoCapitalize"),
                                   QStringLiteral("useSmartPunctuation"),
                                   QStringLiteral("polisherModelName"),
                                   QStringLiteral("polisherTemperature"),
                                   QStringLiteral("polisherMaxTokens"),
                                   QStringLiteral("polisherHotwords"),
                                   QStringLiteral("hotwordReplacements"),
                                   QStringLiteral("autoHotwordLearningEnabled"),
                                   QStringLiteral("personaHotkeySwitchEnabled"),
                                   QStringLiteral("enableRemotePolisher"),
                                   QStringLiteral("polisherBaseInstruction"),
                                   QStringLiteral("voiceCommandSystemInstruction"),
                                   QStringLiteral("polisherCustomInstruction"),
                                   QStringLiteral("useFnLongPress"),
                                   QStringLiteral("handsFreeAutoLatchEnabled"),
                                   QStringLiteral("handsFreeAutoLatchDelay"),
                                   QStringLiteral("fnHoldActivationDelay"),
                                   QStringLiteral("minimumRecordingDuration"),
                                   QStringLiteral("previewRefreshInterval"),
                                   QStringLiteral("preferredAudioInput"),
                                   QStringLiteral("selectedInputDeviceUID"),
                                   QStringLiteral("autoSelectExternalMic"),
                                   QStringLiteral("muteOtherAudioDuringRecording"),
                                   QStringLiteral("streamingPreviewMode"),
                                   QStringLiteral("preferWebsocketDictation"),
                                   QStringLiteral("launchAtLogin"),
                                   QStringLiteral("suppressHomeOnAutoLaunch"),
                                   QStringLiteral("showAppInDock"),
                                   QStringLiteral("enableMeetingDetection"),
                                   QStringLiteral("meetingPromptCooldown"),
                                   QStringLiteral("enableVoiceAgent"),
                                   QStringLiteral("agentUndoWindow"),
                                   QStringLiteral("agentRequireConfirmationForDangerousActions"),
                                   QStringLiteral("mutedMeetingBundleIDs"),
                                   QStringLiteral("autoGenerateMeetingSummary"),
                                   QStringLiteral("autoGenerateMeetingNotes"),
                                   QStringLiteral("enableWakeWordTask"),
                                   QStringLiteral("taskAgentModelName"),
                                   QStringLiteral("taskAgentTemperature"),
                                   QStringLiteral("taskAgentMaxTokens"),
                                   QStringLiteral("taskAgentSystemInstruction"),
                                   QStringLiteral("personas"),
                                   QStringLiteral("activePersonaID")};
    return names;
}

QJsonObject VozoZovurido::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("modelName"), modelName);
    json.insert(QStringLiteral("endpointTimeout"), endpointTimeout);
    json.insert(QStringLiteral("privacyModeEnabled"), privacyModeEnabled);
    json.insert(QStringLiteral("hotkey"), hotkey.toJson());
    json.insert(QStringLiteral("handsFreeHotkey"), handsFreeHotkey.toJson());
    json.insert(QStringLiteral("updateChannel"), updateChannel);
    json.insert(QStringLiteral("vadEnterThreshold"), floatJson(vadEnterThreshold));
    json.insert(QStringLiteral("vadExitThreshold"), floatJson(vadExitThreshold));
    json.insert(QStringLiteral("vadMinimumSpeechDuration"), vadMinimumSpeechDuration);
    json.insert(QStringLiteral("vadSilenceDuration"), vadSilenceDuration);
    json.insert(QStringLiteral("autoCapitalize"), autoCapitalize);
    json.insert(QStringLiteral("useSmartPunctuation"), useSmartPunctuation);
    json.insert(QStringLiteral("polisherModelName"), polisherModelName);
    json.insert(QStringLiteral("polisherTemperature"), polisherTemperature);
    json.insert(QStringLiteral("polisherMaxTokens"), polisherMaxTokens);
    json.insert(QStringLiteral("polisherHotwords"), QJsonArray::fromStringList(polisherHotwords));
    json.insert(QStringLiteral("hotwordReplacements"), arrayOf(hotwordReplacements));
    json.insert(QStringLiteral("autoHotwordLearningEnabled"), autoHotwordLearningEnabled);
    if (personaHotkeySwitchEnabled)
        json.insert(QStringLiteral("personaHotkeySwitchEnabled"), *personaHotkeySwitchEnabled);
    json.insert(QStringLiteral("enableRemotePolisher"), enableRemotePolisher);
    json.insert(QStringLiteral("polisherBaseInstruction"), polisherBaseInstruction);
    json.insert(QStringLiteral("voiceCommandSystemInstruction"), voiceCommandSystemInstruction);
    json.insert(QStringLiteral("polisherCustomInstruction"), polisherCustomInstruction);
    json.insert(QStringLiteral("useFnLongPress"), useFnLongPress);
    json.insert(QStringLiteral("handsFreeAutoLatchEnabled"), handsFreeAutoLatchEnabled);
    json.insert(QStringLiteral("handsFreeAutoLatchDelay"), handsFreeAutoLatchDelay);
    json.insert(QStringLiteral("fnHoldActivationDelay"), fnHoldActivationDelay);
    json.insert(QStringLiteral("minimumRecordingDuration"), minimumRecordingDuration);
    json.insert(QStringLiteral("previewRefreshInterval"), previewRefreshInterval);
    json.insert(QStringLiteral("preferredAudioInput"), rawValue(preferredAudioInput));
    if (selectedInputDeviceUID)
        json.insert(QStringLiteral("selectedInputDeviceUID"), *selectedInputDeviceUID);
    if (autoSelectExternalMic)
        json.insert(QStringLiteral("autoSelectExternalMic"), *autoSelectExternalMic);
    json.insert(QStringLiteral("muteOtherAudioDuringRecording"), muteOtherAudioDuringRecording);
    json.insert(QStringLiteral("streamingPreviewMode"), rawValue(streamingPreviewMode));
    json.insert(QStringLiteral("preferWebsocketDictation"), preferWebsocketDictation);
    json.insert(QStringLiteral("launchAtLogin"), launchAtLogin);
    if (suppressHomeOnAutoLaunch)
        json.insert(QStringLiteral("suppressHomeOnAutoLaunch"), *suppressHomeOnAutoLaunch);
    json.insert(QStringLiteral("showAppInDock"), showAppInDock);
    json.insert(QStringLiteral("enableMeetingDetection"), enableMeetingDetection);
    json.insert(QStringLiteral("meetingPromptCooldown"), meetingPromptCooldown);
    json.insert(QStringLiteral("enableVoiceAgent"), enableVoiceAgent);
    json.insert(QStringLiteral("agentUndoWindow"), agentUndoWindow);
    json.insert(QStringLiteral("agentRequireConfirmationForDangerousActions"), agentRequireConfirmationForDangerousActions);
    json.insert(QStringLiteral("mutedMeetingBundleIDs"), QJsonArray::fromStringList(mutedMeetingBundleIDs));
    json.insert(QStringLiteral("autoGenerateMeetingSummary"), autoGenerateMeetingSummary);
    json.insert(QStringLiteral("autoGenerateMeetingNotes"), autoGenerateMeetingNotes);
    json.insert(QStringLiteral("enableWakeWordTask"), enableWakeWordTask);
    json.insert(QStringLiteral("taskAgentModelName"), taskAgentModelName);
    json.insert(QStringLiteral("taskAgentTemperature"), taskAgentTemperature);
    json.insert(QStringLiteral("taskAgentMaxTokens"), taskAgentMaxTokens);
    json.insert(QStringLiteral("taskAgentSystemInstruction"), taskAgentSystemInstruction);
    json.insert(QStringLiteral("personas"), arrayOf(personas));
    json.insert(QStringLiteral("activePersonaID"), activePersonaID);
    return json;
}

QStringList VozoZovurido::unencodableFields() const
{
    QStringList fields;
    const QJsonObject json = toJson();
    for (const QString &field : fieldNames()) {
        if (hasNonFiniteNumber(json.value(field)))
            fields.append(field);
    }
    return fields;
}

VozoZovurido::Decoded VozoZovurido::decode(const QByteArray &json)
{
    QStringList numberProblems;
    const std::optional<QJsonDocument> document = parseReadingHugeNumbersAsNull(json, numberProblems);
    if (!document || !document->isObject())
        return Decoded{defaultValue(), {QStringLiteral("not a JSON object")}};
    Decoded decoded = decode(document->object());
    decoded.problems = numberProblems + decoded.problems;
    return decoded;
}

VozoZovurido::Decoded VozoZovurido::decode(const QJsonObject &json)
{
    Decoded decoded{defaultValue(), {}};
    VozoZovurido &r = decoded.record;
    FieldReader reader(json, decoded.problems);
    reader.readString(QStringLiteral("modelName"), r.modelName);
    reader.readDouble(QStringLiteral("endpointTimeout"), r.endpointTimeout);
    reader.readBool(QStringLiteral("privacyModeEnabled"), r.privacyModeEnabled);
    reader.readHotkey(QStringLiteral("hotkey"), r.hotkey);
    reader.readHotkey(QStringLiteral("handsFreeHotkey"), r.handsFreeHotkey);
    reader.readString(QStringLiteral("updateChannel"), r.updateChannel);
    reader.readFloat(QStringLiteral("vadEnterThreshold"), r.vadEnterThreshold);
    reader.readFloat(QStringLiteral("vadExitThreshold"), r.vadExitThreshold);
    reader.readDouble(QStringLiteral("vadMinimumSpeechDuration"), r.vadMinimumSpeechDuration);
    reader.readDouble(QStringLiteral("vadSilenceDuration"), r.vadSilenceDuration);
    reader.readBool(QStringLiteral("autoCapitalize"), r.autoCapitalize);
    reader.readBool(QStringLiteral("useSmartPunctuation"), r.useSmartPunctuation);
    reader.readString(QStringLiteral("polisherModelName"), r.polisherModelName);
    reader.readDouble(QStringLiteral("polisherTemperature"), r.polisherTemperature);
    reader.readInteger(QStringLiteral("polisherMaxTokens"), r.polisherMaxTokens);
    reader.readStringList(QStringLiteral("polisherHotwords"), r.polisherHotwords);
    reader.readReplacements(QStringLiteral("hotwordReplacements"), r.hotwordReplacements);
    reader.readBool(QStringLiteral("autoHotwordLearningEnabled"), r.autoHotwordLearningEnabled);
    reader.readOptionalBool(QStringLiteral("personaHotkeySwitchEnabled"), r.personaHotkeySwitchEnabled);
    reader.readBool(QStringLiteral("enableRemotePolisher"), r.enableRemotePolisher);
    reader.readString(QStringLiteral("polisherBaseInstruction"), r.polisherBaseInstruction);
    reader.readString(QStringLiteral("voiceCommandSystemInstruction"), r.voiceCommandSystemInstruction);
    reader.readString(QStringLiteral("polisherCustomInstruction"), r.polisherCustomInstruction);
    reader.readBool(QStringLiteral("useFnLongPress"), r.useFnLongPress);
    reader.readBool(QStringLiteral("handsFreeAutoLatchEnabled"), r.handsFreeAutoLatchEnabled);
    reader.readDouble(QStringLiteral("handsFreeAutoLatchDelay"), r.handsFreeAutoLatchDelay);
    reader.readDouble(QStringLiteral("fnHoldActivationDelay"), r.fnHoldActivationDelay);
    reader.readDouble(QStringLiteral("minimumRecordingDuration"), r.minimumRecordingDuration);
    reader.readDouble(QStringLiteral("previewRefreshInterval"), r.previewRefreshInterval);
    reader.readAudioInput(QStringLiteral("preferredAudioInput"), r.preferredAudioInput);
    reader.readOptionalString(QStringLiteral("selectedInputDeviceUID"), r.selectedInputDeviceUID);
    reader.readOptionalBool(QStringLiteral("autoSelectExternalMic"), r.autoSelectExternalMic);
    reader.readBool(QStringLiteral("muteOtherAudioDuringRecording"), r.muteOtherAudioDuringRecording);
    reader.readPreviewMode(QStringLiteral("streamingPreviewMode"), r.streamingPreviewMode);
    reader.readBool(QStringLiteral("preferWebsocketDictation"), r.preferWebsocketDictation);
    reader.readBool(QStringLiteral("launchAtLogin"), r.launchAtLogin);
    reader.readOptionalBool(QStringLiteral("suppressHomeOnAutoLaunch"), r.suppressHomeOnAutoLaunch);
    reader.readBool(QStringLiteral("showAppInDock"), r.showAppInDock);
    reader.readBool(QStringLiteral("enableMeetingDetection"), r.enableMeetingDetection);
    reader.readDouble(QStringLiteral("meetingPromptCooldown"), r.meetingPromptCooldown);
    reader.readBool(QStringLiteral("enableVoiceAgent"), r.enableVoiceAgent);
    reader.readDouble(QStringLiteral("agentUndoWindow"), r.agentUndoWindow);
    reader.readBool(QStringLiteral("agentRequireConfirmationForDangerousActions"), r.agentRequireConfirmationForDangerousActions);
    reader.readStringList(QStringLiteral("mutedMeetingBundleIDs"), r.mutedMeetingBundleIDs);
    reader.readBool(QStringLiteral("autoGenerateMeetingSummary"), r.autoGenerateMeetingSummary);
    reader.readBool(QStringLiteral("autoGenerateMeetingNotes"), r.autoGenerateMeetingNotes);
    reader.readBool(QStringLiteral("enableWakeWordTask"), r.enableWakeWordTask);
    reader.readString(QStringLiteral("taskAgentModelName"), r.taskAgentModelName);
    reader.readDouble(QStringLiteral("taskAgentTemperature"), r.taskAgentTemperature);
    reader.readInteger(QStringLiteral("taskAgentMaxTokens"), r.taskAgentMaxTokens);
    reader.readString(QStringLiteral("taskAgentSystemInstruction"), r.taskAgentSystemInstruction);
    reader.readPersonas(QStringLiteral("personas"), r.personas);
    reader.readString(QStringLiteral("activePersonaID"), r.activePersonaID);
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        if (!fieldNames().contains(it.key()))
            decoded.problems.append(QStringLiteral("unknown key ") + it.key());
    }
    return decoded;
}
