#include "speech/ASRStreamingMessages.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(StreamingMessagesTest, TheEndpointTakesTheSchemeAndHostOfTheBase)
{
    struct Case
    {
        std::optional<QString> base;
        std::optional<QString> url;
    };
    for (const Case &c : {Case{"https://asr.example/some/path", "wss://asr.example/agent-asr/ws-std"},
                          Case{"http://127.0.0.1:8765", "ws://127.0.0.1:8765/agent-asr/ws-std"},
                          Case{"wss://asr.example", "wss://asr.example/agent-asr/ws-std"},
                          Case{"https://asr.example/?region=cn", "wss://asr.example/agent-asr/ws-std?region=cn"},
                          Case{"not a url", std::nullopt}, Case{std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.base.value_or("<none>").toStdString());
        const auto url = ASRStreamingMessages::streamingURL(c.base);
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.url);
    }
}

TEST(StreamingMessagesTest, TheOpeningConfigCarriesAnOnboardingTypeOnlyWhenThereIsOne)
{
    for (const std::optional<QString> &type : {std::optional<QString>(), std::optional<QString>(""),
                                               std::optional<QString>("none"), std::optional<QString>("new_user_guide")}) {
        SCOPED_TRACE(type.value_or("<none>").toStdString());
        const QJsonObject config = ASRStreamingMessages::openingConfig(16000, "d", "s", type, 1700000000123);
        const bool sent = type == QStringLiteral("new_user_guide");
        EXPECT_EQ(config.contains("onboarding_type"), sent);
        if (sent) {
            EXPECT_EQ(config.value("onboarding_type"), "new_user_guide");
        }
        EXPECT_EQ(config.value("sent_at_ms").toInteger(), 1700000000123);
    }
}

TEST(StreamingMessagesTest, FramesAreCompactAndAudioIsBase64)
{
    const QString frame = ASRStreamingMessages::frame("audio_frame",
                                                      ASRStreamingMessages::audioFrame(QByteArray("\x01\x02\xff", 3)));
    EXPECT_EQ(QJsonDocument::fromJson(frame.toUtf8()).object(),
              (QJsonObject{{"type", "audio_frame"}, {"data", QJsonObject{{"data", "AQL/"}}}}));
    EXPECT_FALSE(frame.contains('\n'));
    EXPECT_EQ(ASRStreamingMessages::audioFrame({}).value("data"), "") << "an empty chunk is an empty string";
}

TEST(StreamingMessagesTest, AnInstructionMustBeAJsonObjectOrArray)
{
    EXPECT_EQ(ASRStreamingMessages::instruction(R"({"type":"polish"})"), QJsonObject({{"type", "polish"}}));
    EXPECT_EQ(ASRStreamingMessages::instruction("[1]"), QJsonArray({1}));
    for (const QByteArray &bad : {QByteArray("{broken"), QByteArray("42"), QByteArray("\"text\"")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(ASRStreamingMessages::instruction(bad), OrvJSONCodingError);
    }
}
