#include "speech/ASRError.h"
#include "speech/ASRErrorMapping.h"

#include "services/AgentASRAPIError.h"
#include "services/StorageUploadError.h"

#include "orv/OrvNetworkError.h"

#include "core/Localization.h"
#include "core/RodaLogger.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString asrCategory = QStringLiteral("com.kesto.agent.asr");

std::optional<QString> text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

TEST(ASRErrorTest, DescriptionFollowsMessageThenCodeThenTheFixedText)
{
    using Source = ASRFailureSource;
    const QString tryLater = localizedString(QStringLiteral("asr_voice_service_error_try_later"));
    const QString network = localizedString(QStringLiteral("asr_network_error_try_later"));
    struct Case
    {
        const char *name;
        ASRError error;
        QString expected;
    };
    const Case cases[] = {
        {"backend message trimmed", ASRError::backend(text("650013"), text(" busy \n"), Source::Http), QStringLiteral("busy")},
        {"blank message shows the code", ASRError::backend(text("650013"), text("  "), Source::Http),
         localizedFormat(QStringLiteral("asr_voice_service_error_with_code"), {QStringLiteral("650013")})},
        {"code kept as stored", ASRError::backend(text(" 42"), std::nullopt, Source::Websocket),
         localizedFormat(QStringLiteral("asr_voice_service_error_with_code"), {QStringLiteral(" 42")})},
        {"nothing over http", ASRError::backend(std::nullopt, std::nullopt, Source::Http), tryLater},
        {"nothing over the socket", ASRError::backend(std::nullopt, std::nullopt, Source::Websocket), tryLater},
        {"blank code", ASRError::backend(text(" "), std::nullopt, Source::Http), tryLater},
        {"transport message", ASRError::transport(text(" offline "), Source::Http), QStringLiteral("offline")},
        {"transport line break", ASRError::transport(text("\n"), Source::Websocket), network},
        {"transport without message", ASRError::transport(std::nullopt, Source::Http), network},
        {"not authenticated", ASRError::notAuthenticated(), localizedString(QStringLiteral("app_sign_in_first_and_retry"))},
        {"privacy mode", ASRError::privacyModeEnabled(), localizedString(QStringLiteral("app_privacy_mode_enabled"))},
        {"invalid response", ASRError::invalidResponse(), tryLater},
        {"unauthorized", ASRError::unauthorized(), localizedString(QStringLiteral("app_credentials_refreshed_retry"))},
        {"permission denied", ASRError::permissionDenied(),
         localizedString(QStringLiteral("app_insufficient_available_duration"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.errorDescription().toStdString(), c.expected.toStdString());
        EXPECT_EQ(c.error.localizedDescription(), c.expected);
    }
}

TEST(ASRErrorTest, EveryMessageKeyHasATextInBothLanguages)
{
    for (const char *key : {"asr_voice_service_error_with_code", "asr_voice_service_error_try_later",
                            "asr_network_error_try_later", "app_sign_in_first_and_retry", "app_privacy_mode_enabled",
                            "app_credentials_refreshed_retry", "app_insufficient_available_duration"}) {
        for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
            SCOPED_TRACE(key);
            const std::optional<QString> value = localizedStringIfPresent(QLatin1String(key), language);
            ASSERT_TRUE(value);
            EXPECT_FALSE(value->isEmpty());
        }
    }
    EXPECT_EQ(rawValue(ASRFailureSource::Http), QStringLiteral("http"));
    EXPECT_EQ(rawValue(ASRFailureSource::Websocket), QStringLiteral("websocket"));
}

TEST(ASRErrorMappingTest, BusinessCodesAndTheirLogLines)
{
    const RodaLogger logger(QStringLiteral("asr"));
    struct Case
    {
        const char *name;
        qint64 code;
        std::optional<QString> message;
        ASRError expected;
        std::optional<QString> logLine;
    };
    const Case cases[] = {
        {"410000 quietly", 410000, text("expired"), ASRError::backend(text("410000"), text("expired"), ASRFailureSource::Http),
         std::nullopt},
        {"410001 quietly", 410001, text(" kept "), ASRError::backend(text("410001"), text(" kept "), ASRFailureSource::Http),
         std::nullopt},
        {"650001 whatever the message", 650001, text("anything"), ASRError::permissionDenied(), std::nullopt},
        {"empty message", 500, text(""), ASRError::backend(text("500"), text(""), ASRFailureSource::Http),
         QStringLiteral("ASR server error code=500")},
        {"no message", -3, std::nullopt, ASRError::backend(text("-3"), std::nullopt, ASRFailureSource::Http),
         QStringLiteral("ASR server error code=-3")},
        {"with message", 650013, text("sensitive"), ASRError::backend(text("650013"), text("sensitive"), ASRFailureSource::Http),
         QStringLiteral("ASR server error code=650013 message=sensitive")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LogCapture log;
        EXPECT_EQ(ASRErrorMapping::mapAgentError(c.code, c.message, logger), c.expected);
        const QStringList lines = log.messages(asrCategory);
        if (!c.logLine) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] ") + *c.logLine)) << lines.first().toStdString();
        EXPECT_EQ(log.entries().first().type, QtCriticalMsg);
    }
    // An empty server message reads as the code.
    const LogCapture quiet;
    EXPECT_EQ(ASRErrorMapping::mapAgentError(500, QString(), logger).errorDescription(),
              localizedFormat(QStringLiteral("asr_voice_service_error_with_code"), {QStringLiteral("500")}));
}

TEST(ASRErrorMappingTest, EveryForeignErrorBecomesAnASRError)
{
    const RodaLogger logger(QStringLiteral("asr"));
    const LogCapture log;
    const auto map = [&logger](auto error, ASRFailureSource source) {
        return ASRErrorMapping::mapError(std::make_exception_ptr(error), source, logger);
    };
    using Source = ASRFailureSource;
    const ASRError ownError = ASRError::transport(text("lost"), Source::Websocket);

    EXPECT_EQ(map(ownError, Source::Http), ownError);
    EXPECT_EQ(map(AgentASRAPIError::server(650001, QStringLiteral("x"), std::nullopt), Source::Websocket),
              ASRError::permissionDenied());
    EXPECT_EQ(map(AgentASRAPIError::server(500, QStringLiteral("x"), QStringLiteral("t")), Source::Websocket),
              ASRError::backend(text("500"), text("x"), Source::Http));
    EXPECT_EQ(map(AgentASRAPIError::missingData(), Source::Http), ASRError::invalidResponse());
    EXPECT_EQ(map(StorageUploadError(0, QStringLiteral("upload failed")), Source::Websocket),
              ASRError::backend(std::nullopt, text("upload failed"), Source::Websocket));
    EXPECT_EQ(map(StorageUploadError(403, QStringLiteral("forbidden")), Source::Http),
              ASRError::backend(text("403"), text("forbidden"), Source::Http));
    EXPECT_EQ(map(StorageUploadError(0, QStringLiteral("upload failed")), Source::Http).errorDescription(),
              QStringLiteral("upload failed"));
    const OrvNetworkError timeout = OrvNetworkError::timeout();
    EXPECT_EQ(map(timeout, Source::Http), ASRError::transport(timeout.localizedDescription(), Source::Http));
    EXPECT_EQ(map(std::runtime_error("socket closed"), Source::Websocket),
              ASRError::transport(text("socket closed"), Source::Websocket));
    EXPECT_EQ(map(42, Source::Http), ASRError::transport(std::nullopt, Source::Http));
    EXPECT_EQ(ASRErrorMapping::mapError(nullptr, Source::Http, logger), ASRError::transport(std::nullopt, Source::Http));
}
