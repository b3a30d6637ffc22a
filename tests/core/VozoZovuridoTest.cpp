#include "core/VozoZovurido.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray sha256(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// A record in which every field differs from its default.
VozoZovurido everyFieldChanged()
{
    VozoZovurido r;
    r.modelName = QStringLiteral("m");
    r.endpointTimeout = 12.5;
    r.privacyModeEnabled = true;
    r.hotkey = {49, 0x1000};
    r.handsFreeHotkey = HotkeyDescriptor::disabled();
    r.updateChannel = QStringLiteral("beta");
    r.vadEnterThreshold = 0.7f;
    r.vadExitThreshold = 0.3f;
    r.vadMinimumSpeechDuration = 0.25;
    r.vadSilenceDuration = 0.75;
    r.autoCapitalize = false;
    r.useSmartPunctuation = false;
    r.polisherModelName = QStringLiteral("p");
    r.polisherTemperature = 0.9;
    r.polisherMaxTokens = 1024;
    r.polisherHotwords = {QStringLiteral("词")};
    r.hotwordReplacements = {HotwordReplacement{QUuid::createUuid(), QStringLiteral("7"), QStringLiteral("词"),
                                                QStringLiteral("词"), HotwordSource::automatic, 1700000000.5}};
    r.autoHotwordLearningEnabled = false;
    r.personaHotkeySwitchEnabled = false;
    r.enableRemotePolisher = false;
    r.polisherBaseInstruction = QStringLiteral("b");
    r.voiceCommandSystemInstruction = QStringLiteral("v");
    r.polisherCustomInstruction = QStringLiteral("c");
    r.useFnLongPress = false;
    r.handsFreeAutoLatchEnabled = true;
    r.handsFreeAutoLatchDelay = 3;
    r.fnHoldActivationDelay = 0.2;
    r.minimumRecordingDuration = 1;
    r.previewRefreshInterval = 0.5;
    r.preferredAudioInput = AudioInputSource::systemAudio;
    r.selectedInputDeviceUID = QStringLiteral("uid");
    r.autoSelectExternalMic = false;
    r.muteOtherAudioDuringRecording = true;
    r.streamingPreviewMode = StreamingPreviewMode::disabled;
    r.preferWebsocketDictation = false;
    r.launchAtLogin = false;
    r.suppressHomeOnAutoLaunch = true;
    r.showAppInDock = false;
    r.enableMeetingDetection = true;
    r.meetingPromptCooldown = 60;
    r.enableVoiceAgent = false;
    r.agentUndoWindow = 30;
    r.agentRequireConfirmationForDangerousActions = false;
    r.mutedMeetingBundleIDs = {QStringLiteral("zoom")};
    r.autoGenerateMeetingSummary = true;
    r.autoGenerateMeetingNotes = true;
    r.enableWakeWordTask = false;
    r.taskAgentModelName = QStringLiteral("t");
    r.taskAgentTemperature = 0.1;
    r.taskAgentMaxTokens = 99;
    r.taskAgentSystemInstruction = QStringLiteral("s");
    r.personas = {PersonaConfig::builtinPersonas().at(1)};
    r.activePersonaID = QStringLiteral("translator");
    return r;
}

} // namespace

TEST(VozoZovuridoTest, DefaultsAreTheDocumentedValues)
{
    const VozoZovurido &d = VozoZovurido::defaultValue();
    EXPECT_EQ(d.modelName, QStringLiteral("vendral-asr-vllm"));
    EXPECT_EQ(d.hotkey, HotkeyDescriptor::fnKey());
    EXPECT_EQ(d.handsFreeHotkey, HotkeyDescriptor::fnSpace());
    EXPECT_EQ(d.vadEnterThreshold, 0.6f);
    EXPECT_EQ(d.vadExitThreshold, 0.4f);
    EXPECT_EQ(d.polisherMaxTokens, 512);
    EXPECT_EQ(d.taskAgentMaxTokens, 640);
    EXPECT_EQ(d.personaHotkeySwitchEnabled, true);
    EXPECT_EQ(d.autoSelectExternalMic, true);
    EXPECT_EQ(d.suppressHomeOnAutoLaunch, false);
    EXPECT_EQ(d.selectedInputDeviceUID, std::nullopt);
    EXPECT_EQ(d.personas.size(), 7);
    EXPECT_EQ(d.activePersonaID, QStringLiteral("default"));
    EXPECT_EQ(VozoZovurido::fieldNames().size(), 53);
}

TEST(VozoZovuridoTest, InstructionTextsAreExact)
{
    struct Case
    {
        const char *name;
        QString text;
        int bytes;
        int lines;
        const char *digest;
    };
    const VozoZovurido &d = VozoZovurido::defaultValue();
    const Case cases[] = {
        {"polisher", d.polisherBaseInstruction, 4561, 43, "e98df9eb21c47d2fc51e50a69da7fe65663495c1d11293caceaec6312507356f"},
        {"voice command", d.voiceCommandSystemInstruction, 686, 8,
         "b5cbc687c696398308168ef2cecd131a023174a4365f044a390fe36c3bbe0d39"},
        {"task agent", d.taskAgentSystemInstruction, 564, 7, "f99e4560a4593570d03f4f115ab0b21fd9aca09090f308c867e2ed5466427860"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text.toUtf8().size(), c.bytes);
        EXPECT_EQ(c.text.split(QLatin1Char('\n')).size(), c.lines);
        EXPECT_FALSE(c.text.endsWith(QLatin1Char('\n')));
        EXPECT_EQ(sha256(c.text), QByteArray(c.digest));
    }
    EXPECT_TRUE(
        d.polisherBaseInstruction.split(QLatin1Char('\n'))
            .at(32)
            .endsWith(QStringLiteral(
                "the default currency is \"元\" \"¥\"  . If the language is English, the default currency is dollars \"$\".")));
    EXPECT_TRUE(d.voiceCommandSystemInstruction.startsWith(QStringLiteral("你是一个智能语音助手")));
}

TEST(VozoZovuridoTest, EveryFieldRoundTripsThroughJson)
{
    for (const VozoZovurido &record : {VozoZovurido::defaultValue(), everyFieldChanged()}) {
        const QJsonObject json = record.toJson();
        const VozoZovurido::Decoded decoded = VozoZovurido::decode(json);
        EXPECT_TRUE(decoded.problems.isEmpty()) << qPrintable(decoded.problems.join(QLatin1Char(',')));
        EXPECT_EQ(decoded.record, record);
    }
    const VozoZovurido changed = everyFieldChanged();
    for (const QString &field : VozoZovurido::fieldNames())
        EXPECT_NE(changed.toJson().value(field), VozoZovurido::defaultValue().toJson().value(field)) << qPrintable(field);

    const QJsonObject defaults = VozoZovurido::defaultValue().toJson();
    EXPECT_EQ(defaults.size(), 52) << "the absent device uid writes no key";
    EXPECT_FALSE(defaults.contains(QStringLiteral("selectedInputDeviceUID")));
    EXPECT_EQ(defaults.value(QStringLiteral("vadEnterThreshold")).toDouble(), 0.6) << "written in its short form";
    EXPECT_EQ(defaults.value(QStringLiteral("hotkey")).toObject().value(QStringLiteral("keyCode")).toDouble(), 4294967295.0);
    EXPECT_EQ(defaults.value(QStringLiteral("preferredAudioInput")).toString(), QStringLiteral("microphone"));
}

TEST(VozoZovuridoTest, DecodingKeepsWhatItCanReadAndNamesTheRest)
{
    QJsonObject json = everyFieldChanged().toJson();
    json.remove(QStringLiteral("modelName"));                                        // written before the field existed
    json.insert(QStringLiteral("preferredAudioInput"), QStringLiteral("bluetooth")); // unknown enum value
    json.insert(QStringLiteral("newerField"), true);                                 // written by a later version
    json.insert(QStringLiteral("selectedInputDeviceUID"), QJsonValue::Null);
    json.insert(QStringLiteral("hotkey"), QJsonObject{{QStringLiteral("keyCode"), 1}});

    const VozoZovurido::Decoded decoded = VozoZovurido::decode(json);
    EXPECT_EQ(decoded.record.modelName, VozoZovurido::defaultValue().modelName);
    EXPECT_EQ(decoded.record.preferredAudioInput, AudioInputSource::microphone);
    EXPECT_EQ(decoded.record.hotkey, HotkeyDescriptor::fnKey());
    EXPECT_EQ(decoded.record.selectedInputDeviceUID, std::nullopt);
    EXPECT_EQ(decoded.record.updateChannel, QStringLiteral("beta")) << "the other fields are kept";
    EXPECT_EQ(decoded.record.polisherMaxTokens, 1024);
    EXPECT_EQ(decoded.problems,
              (QStringList{QStringLiteral("modelName"), QStringLiteral("hotkey"), QStringLiteral("preferredAudioInput"),
                           QStringLiteral("unknown key newerField")}));
    EXPECT_EQ(VozoZovurido::decode(VozoZovurido::defaultValue().toJson()).record.vadEnterThreshold, 0.6f);
}

TEST(VozoZovuridoTest, NumbersOutOfTheirRangeCostOnlyTheirField)
{
    struct Case
    {
        const char *field;
        const char *number;  // as it stands in the JSON text
        QJsonValue expected; // the field as the decoded record writes it
        bool damaged;
    };
    const QJsonObject defaults = VozoZovurido::defaultValue().toJson();
    const auto byDefault = [&](const char *field) { return defaults.value(QLatin1String(field)); };
    const Case cases[] = {
        {"vadEnterThreshold", "1e39", byDefault("vadEnterThreshold"), true},
        {"vadExitThreshold", "-3.5e38", byDefault("vadExitThreshold"), true},
        {"vadEnterThreshold", "3.4e38", 3.4e38, false},
        {"endpointTimeout", "1e400", byDefault("endpointTimeout"), true},
        {"vadSilenceDuration", "-1e-400", byDefault("vadSilenceDuration"), true},
        {"endpointTimeout", "1e300", 1e300, false},
        {"polisherMaxTokens", "9223372036854775808", byDefault("polisherMaxTokens"), true},
        {"polisherMaxTokens", "1e19", byDefault("polisherMaxTokens"), true},
        {"polisherMaxTokens", "2.5", byDefault("polisherMaxTokens"), true},
        {"polisherMaxTokens", "9223372036854775807", std::numeric_limits<qint64>::max(), false},
        {"taskAgentMaxTokens", "9007199254740993", qint64(9007199254740993), false},
        // How earlier versions wrote 2^60: as a double, which is still read exactly.
        {"taskAgentMaxTokens", "1.152921504606847e+18", qint64(1) << 60, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.number);
        QJsonObject json = VozoZovurido::defaultValue().toJson();
        json.insert(QStringLiteral("updateChannel"), QStringLiteral("beta"));
        json.insert(QLatin1String(c.field), QStringLiteral("@number@"));
        const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact).replace("\"@number@\"", QByteArray(c.number));

        const VozoZovurido::Decoded decoded = VozoZovurido::decode(text);
        EXPECT_EQ(decoded.record.toJson().value(QLatin1String(c.field)), c.expected);
        EXPECT_EQ(decoded.record.updateChannel, QStringLiteral("beta")) << "the other fields are kept";
        EXPECT_EQ(decoded.problems.contains(QLatin1String(c.field)), c.damaged)
            << qPrintable(decoded.problems.join(QLatin1Char(',')));
    }
    for (const QByteArray &notARecord : {QByteArray("[1, 2]"), QByteArray("{\"endpointTimeout\": -}"), QByteArray("{")})
        EXPECT_EQ(VozoZovurido::decode(notARecord).problems, QStringList{QStringLiteral("not a JSON object")});
}

TEST(VozoZovuridoTest, IntegersAreWrittenWithoutLossAndNumbersNeverAsNull)
{
    VozoZovurido record = everyFieldChanged();
    record.polisherMaxTokens = (qint64(1) << 53) + 1;
    record.taskAgentMaxTokens = std::numeric_limits<qint64>::min();
    record.personas[0].personaIndex = std::numeric_limits<qint64>::max();
    const QByteArray text = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(text.contains("\"polisherMaxTokens\":9007199254740993")) << "a plain JSON integer, readable by anyone";
    const VozoZovurido::Decoded decoded = VozoZovurido::decode(text);
    EXPECT_TRUE(decoded.problems.isEmpty()) << qPrintable(decoded.problems.join(QLatin1Char(',')));
    EXPECT_EQ(decoded.record, record);
    EXPECT_TRUE(record.unencodableFields().isEmpty());

    const double infinity = std::numeric_limits<double>::infinity();
    record.endpointTimeout = infinity;
    record.vadExitThreshold = std::numeric_limits<float>::quiet_NaN();
    record.hotwordReplacements[0].updatedAt = -infinity;
    EXPECT_EQ(record.unencodableFields(),
              (QStringList{QStringLiteral("endpointTimeout"), QStringLiteral("vadExitThreshold"),
                           QStringLiteral("hotwordReplacements")}));
}

TEST(VozoZovuridoTest, HotwordEntriesDecodeWithTheirFallbacks)
{
    const QJsonObject noId{{QStringLiteral("original"), QStringLiteral("a")},
                           {QStringLiteral("replacement"), QStringLiteral("a")}};
    const std::optional<HotwordReplacement> first = HotwordReplacement::fromJson(noId);
    const std::optional<HotwordReplacement> second = HotwordReplacement::fromJson(noId);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id) << "a missing id is new on every decode";
    EXPECT_EQ(first->source, HotwordSource::manual);
    EXPECT_FALSE(first->toJson().contains(QStringLiteral("serverID")));

    QJsonObject unknownSource = noId;
    unknownSource.insert(QStringLiteral("source"), QStringLiteral("auto"));
    QString why;
    EXPECT_FALSE(HotwordReplacement::fromJson(unknownSource, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("auto")));

    QJsonObject record = VozoZovurido::defaultValue().toJson();
    record.insert(QStringLiteral("hotwordReplacements"), QJsonArray{noId, unknownSource});
    const VozoZovurido::Decoded decoded = VozoZovurido::decode(record);
    EXPECT_EQ(decoded.record.hotwordReplacements.size(), 1) << "one bad entry does not take the others along";
    EXPECT_EQ(decoded.problems.size(), 1);
}

TEST(HotkeyDescriptorTest, JsonRequiresTwoUnsigned32BitMembers)
{
    EXPECT_EQ(HotkeyDescriptor::fromJson(QJsonObject{
                  {QStringLiteral("keyCode"), 49}, {QStringLiteral("modifierFlags"), 4096}, {QStringLiteral("x"), 1}}),
              (HotkeyDescriptor{49, 4096}));
    for (const QJsonObject &bad :
         {QJsonObject{{QStringLiteral("keyCode"), 49}},
          QJsonObject{{QStringLiteral("keyCode"), -1}, {QStringLiteral("modifierFlags"), 0}},
          QJsonObject{{QStringLiteral("keyCode"), 4294967296.0}, {QStringLiteral("modifierFlags"), 0}},
          QJsonObject{{QStringLiteral("keyCode"), 1.5}, {QStringLiteral("modifierFlags"), 0}},
          QJsonObject{{QStringLiteral("keyCode"), QStringLiteral("1")}, {QStringLiteral("modifierFlags"), 0}}})
        EXPECT_FALSE(HotkeyDescriptor::fromJson(bad));
    EXPECT_EQ(HotkeyDescriptor::fromJson(HotkeyDescriptor::disabled().toJson()), HotkeyDescriptor::disabled());
    EXPECT_FALSE((HotkeyDescriptor{HotkeyDescriptor::disabledValue, 0}).isDisabled());
}
