#include "speech/ASRHubBatchRequestPayload.h"
#include "speech/ASRInstructionAction.h"
#include "speech/ASRResponsePayload.h"
#include "speech/ASRResult.h"
#include "speech/LooseNumbers.h"

#include "orv/OrvJSONCodingError.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cmath>

namespace {

QJsonObject parse(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// The value under "v" of a JSON text, so that numbers keep the kind the JSON parser gives them.
QVariant jsonValue(const char *valueText)
{
    return parse(QByteArray("{\"v\": ").append(valueText).append('}').constData()).value(QStringLiteral("v")).toVariant();
}

std::string text(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

TEST(ASRInstructionActionTest, WritesOnlyTheFieldsThatHaveAValue)
{
    ASRInstructionAction action;
    action.type = QStringLiteral("persona");
    action.instruction = QStringLiteral("polish");
    EXPECT_EQ(text(action.toJson()), text(parse(R"({"type": "persona", "instruction": "polish"})")));

    action.selectionAvailable = false;
    EXPECT_EQ(action.toJson().value(QStringLiteral("selection_available")), QJsonValue(false));
    EXPECT_EQ(text(ASRInstructionAction().toJson()), "{}");
}

TEST(ASRInstructionActionTest, EveryFieldHasItsSnakeCaseKeyAndReadsBack)
{
    const QJsonObject expected = parse(R"({
        "type": "command", "builtin_key": "translator", "persona_id": "p1", "persona_mask": "mask",
        "persona_instruction": "be brief", "custom_instruction": "mine", "prompt_type": "edit",
        "selection_available": true, "selection_text": "hello", "instruction": "translate",
        "task_instruction": "summarise", "task_payload": {"lang": "en", "tone": "dry"}, "model": "m-2",
        "temperature": 0.25, "max_tokens": 9007199254740993})");
    const ASRInstructionAction action = ASRInstructionAction::fromJson(expected);

    EXPECT_EQ(action.maxTokens, 9007199254740993LL); // more digits than a double holds
    EXPECT_EQ(action.taskPayload->value(QStringLiteral("tone")), QStringLiteral("dry"));
    EXPECT_EQ(text(action.toJson()), text(expected));
    EXPECT_EQ(ASRInstructionAction::fromJson(action.toJson()), action);
}

TEST(ASRInstructionActionTest, NullIsAbsentAndAWrongTypeRefusesTheWhole)
{
    EXPECT_EQ(ASRInstructionAction::fromJson(parse(R"({"type": null, "max_tokens": null})")), ASRInstructionAction());

    for (const char *wrong : {R"({"type": 3})", R"({"selection_available": "true"})", R"({"temperature": "0.2"})",
                              R"({"max_tokens": 1.5})", R"({"task_payload": {"lang": 1}})", R"({"task_payload": []})"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(ASRInstructionAction::fromJson(parse(wrong)), OrvJSONCodingError);
    }
}

TEST(ASRResultTest, StatusRawValuesMatchExactly)
{
    using Status = ASRResult::PolishResult::Status;
    EXPECT_EQ(ASRResult::PolishResult::statusFromRawValue(QStringLiteral("skipped")), Status::Skipped);
    EXPECT_EQ(ASRResult::PolishResult::statusFromRawValue(QStringLiteral("Completed")), std::nullopt);
    EXPECT_EQ(ASRResult::TaskResult::statusFromRawValue(QStringLiteral("failed")), ASRResult::TaskResult::Status::Failed);
    EXPECT_EQ(ASRResult::TaskResult::rawValue(ASRResult::TaskResult::Status::Completed), QStringLiteral("completed"));
}

TEST(ASRResultTest, PolishFromAStreamingDictionary)
{
    using Status = ASRResult::PolishResult::Status;
    struct Case
    {
        const char *json;
        Status status;
        std::optional<QString> text;
    };
    for (const Case &c : {
             Case{R"({"status": "COMPLETED", "text": " hi "})", Status::Completed, QStringLiteral(" hi ")},
             Case{R"({"status": "Skipped"})", Status::Skipped, std::nullopt},
             Case{R"({"status": "done", "text": 5})", Status::Failed, std::nullopt},
             Case{R"({"status": 1})", Status::Failed, std::nullopt},
             Case{R"({})", Status::Failed, std::nullopt},
         }) {
        SCOPED_TRACE(c.json);
        const std::optional<ASRResult::PolishResult> polish = ASRResult::PolishResult::fromPayload(parse(c.json));
        ASSERT_TRUE(polish);
        EXPECT_EQ(polish->status, c.status);
        EXPECT_EQ(polish->text, c.text);
    }

    const auto full = ASRResult::PolishResult::fromPayload(
        parse(R"({"status": "failed", "error_code": "650001", "error_message": "no", "latency_ms": "120.5"})"));
    EXPECT_EQ(full, (ASRResult::PolishResult{Status::Failed, std::nullopt, 650001, QStringLiteral("no"), 120.5}));
    EXPECT_EQ(ASRResult::PolishResult::fromPayload(std::nullopt), std::nullopt);
    EXPECT_EQ(ASRResult::PolishResult::fromPayload(QJsonObject()),
              (ASRResult::PolishResult{Status::Failed, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(ASRResultTest, TaskFromAStreamingDictionaryHasNoLatency)
{
    const auto task = ASRResult::TaskResult::fromPayload(parse(R"({"status": "completed", "text": "ok", "error_code": 7.9})"));
    EXPECT_EQ(task, (ASRResult::TaskResult{ASRResult::TaskResult::Status::Completed, QStringLiteral("ok"), 7, std::nullopt}));
    EXPECT_EQ(ASRResult::TaskResult::fromPayload(std::nullopt), std::nullopt);
}

TEST(ASRResultTest, ResultsFromABatchResponseAreTrimmed)
{
    const ASRResponsePayload response = ASRResponsePayload::fromJson(parse(R"({
        "transcript_text": "raw", "normalized_text": "norm", "transcript_url": "https://x",
        "polish": {"status": "COMPLETED", "text": " hi \n", "error_code": 3, "error_message": "m"},
        "task": {"status": "later"}})"));
    EXPECT_EQ(response.transcriptText, QStringLiteral("raw"));
    EXPECT_EQ(response.normalizedText, QStringLiteral("norm"));

    EXPECT_EQ(ASRResult::PolishResult::fromResponse(response.polish),
              (ASRResult::PolishResult{ASRResult::PolishResult::Status::Completed, QStringLiteral("hi"), 3, QStringLiteral("m"),
                                       std::nullopt}));
    EXPECT_EQ(ASRResult::TaskResult::fromResponse(response.task),
              (ASRResult::TaskResult{ASRResult::TaskResult::Status::Failed, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(ASRResult::TaskResult::fromResponse(std::nullopt), std::nullopt);
}

TEST(ASRResponsePayloadTest, AnErrorCodeAsTextRefusesTheWholeResponse)
{
    EXPECT_THROW(ASRResponsePayload::fromJson(parse(R"({"transcript_text": "t", "polish": {"error_code": "650001"}})")),
                 OrvJSONCodingError);
    EXPECT_THROW(ASRResponsePayload::fromJson(parse(R"({"task": "completed"})")), OrvJSONCodingError);
    EXPECT_EQ(ASRResponsePayload::fromJson(parse(R"({"polish": null})")).polish, std::nullopt);
}

TEST(LooseNumbersTest, IntValue)
{
    struct Case
    {
        const char *json;
        std::optional<qint64> expected;
    };
    for (const Case &c : {
             Case{"650001", 650001},
             Case{"650001.9", 650001},
             Case{"-7.9", -7},
             Case{R"("650001")", 650001},
             Case{R"("+12")", 12},
             Case{R"("-7")", -7},
             Case{R"("9223372036854775807")", 9223372036854775807LL},
             Case{R"("9223372036854775808")", std::nullopt},
             Case{R"("12a")", std::nullopt},
             Case{R"(" 12")", std::nullopt},
             Case{R"("12 ")", std::nullopt},
             Case{R"("+")", std::nullopt},
             Case{R"("")", std::nullopt},
             Case{R"("1.5")", std::nullopt},
             Case{"1e300", std::nullopt},
             Case{"true", std::nullopt},
             Case{"null", std::nullopt},
             Case{"[1]", std::nullopt},
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(LooseNumbers::intValue(jsonValue(c.json)), c.expected);
    }
    EXPECT_EQ(LooseNumbers::intValue(QVariant()), std::nullopt);
    EXPECT_EQ(LooseNumbers::intValue(QVariant(std::nan(""))), std::nullopt);
    EXPECT_EQ(LooseNumbers::intValue(QVariant(42u)), 42);
    EXPECT_EQ(LooseNumbers::intValue(QVariant(quint64(1) << 63)), std::nullopt);
}

TEST(LooseNumbersTest, DoubleValue)
{
    struct Case
    {
        const char *json;
        std::optional<double> expected;
    };
    for (const Case &c : {
             Case{"120", 120.0},
             Case{"120.5", 120.5},
             Case{R"("120.5")", 120.5},
             Case{R"("-.5")", -0.5},
             Case{R"("7.")", 7.0},
             Case{R"("1e3")", 1000.0},
             Case{R"("+2.5E-1")", 0.25},
             Case{R"(" 1")", std::nullopt},
             Case{R"("1 ")", std::nullopt},
             Case{R"("1e")", std::nullopt},
             Case{R"(".")", std::nullopt},
             Case{R"("1.2.3")", std::nullopt},
             Case{R"("inf")", std::nullopt},
             Case{R"("nan")", std::nullopt},
             Case{R"("0x10")", std::nullopt},
             Case{R"("")", std::nullopt},
             Case{"false", std::nullopt},
             Case{"{}", std::nullopt},
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(LooseNumbers::doubleValue(jsonValue(c.json)), c.expected);
    }
    EXPECT_EQ(LooseNumbers::doubleValue(QVariant()), std::nullopt);
    EXPECT_EQ(LooseNumbers::doubleValue(QVariant(2.5f)), 2.5);
}

TEST(ASRHubBatchRequestPayloadTest, WritesLanguageAndActionOnlyWhenSet)
{
    ASRHubBatchRequestPayload payload{
        QStringLiteral("s1"), QStringLiteral("d1"), QStringLiteral("audio/a.wav"), 2.5, QStringLiteral("m"),
        std::nullopt,         std::nullopt};
    EXPECT_EQ(text(payload.toJson()), text(parse(R"({"session_id": "s1", "device_id": "d1", "audio_object_path": "audio/a.wav",
                             "duration_seconds": 2.5, "model": "m"})")));

    payload.language = QStringLiteral("zh");
    payload.action = ASRInstructionAction{};
    payload.action->type = QStringLiteral("persona");
    EXPECT_EQ(payload.toJson().value(QStringLiteral("action")).toObject(), parse(R"({"type": "persona"})"));
    EXPECT_EQ(ASRHubBatchRequestPayload::fromJson(payload.toJson()), payload);
}

TEST(ASRHubBatchRequestPayloadTest, TheFirstFiveKeysAreRequired)
{
    const QJsonObject complete = parse(R"({"session_id": "s", "device_id": "d", "audio_object_path": "p",
                                           "duration_seconds": 1, "model": "m"})");
    for (const char *key : {"session_id", "device_id", "audio_object_path", "duration_seconds", "model"}) {
        SCOPED_TRACE(key);
        QJsonObject missing = complete;
        missing.remove(QLatin1String(key));
        EXPECT_THROW(ASRHubBatchRequestPayload::fromJson(missing), OrvJSONCodingError);
    }
    EXPECT_EQ(ASRHubBatchRequestPayload::fromJson(complete).durationSeconds, 1.0);
}
