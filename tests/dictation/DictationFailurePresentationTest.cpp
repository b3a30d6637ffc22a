#include "dictation/DictationFailurePresentation.h"

#include "async/Error.h"
#include "core/Localization.h"
#include "speech/ASRError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Presentation = DictationFailurePresentation;
using FailureKind = DictationFailure::Kind;
using Level = DebugTracer::Level;

const QString failedRequestID = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString failedSessionID = QStringLiteral("6f1c2a9e-3b7d-4c55-9a0e-2d8f4b1c7e30");

DictationFailure serverError(FailureKind kind, std::optional<QString> code)
{
    DictationFailure failure;
    failure.kind = kind;
    failure.requestID = failedRequestID;
    failure.sessionID = failedSessionID;
    failure.code = std::move(code);
    failure.message = QStringLiteral(" quota exceeded ");
    failure.networkMode = QStringLiteral("proxy");
    failure.networkStatus = QStringLiteral("online");
    return failure;
}

DictationFailure tooShort()
{
    DictationFailure failure;
    failure.kind = FailureKind::tooShort;
    failure.requestID = failedRequestID;
    failure.sessionID = failedSessionID;
    failure.duration = 0.2;
    failure.minimumDuration = 0.5;
    return failure;
}

DictationFailure fallback(FailureKind kind, std::exception_ptr error = {})
{
    DictationFailure failure;
    failure.kind = kind;
    failure.requestID = failedRequestID;
    failure.sessionID = failedSessionID;
    failure.error = std::move(error);
    return failure;
}

template<typename E>
DictationFailure fallbackRaising(E error)
{
    return fallback(FailureKind::fallbackError, std::make_exception_ptr(std::move(error)));
}

Presentation::Telemetry telemetry(const QString &code)
{
    return {QStringLiteral("ws"),
            QStringLiteral("asr.ws.server.error"),
            QStringLiteral("quota exceeded"),
            {{QStringLiteral("sessionID"), failedSessionID},
             {QStringLiteral("requestID"), failedRequestID},
             {QStringLiteral("code"), code},
             {QStringLiteral("networkMode"), QStringLiteral("proxy")},
             {QStringLiteral("networkStatus"), QStringLiteral("online")}}};
}

// A fallback row: level error, its sub-event, the clip kept.
Presentation fallbackRow(const QString &reason, const QString &step, const QString &trace, const QString &error,
                         const QString &history, const QString &capsule)
{
    return {.latencyReason = reason,
            .traceStep = step,
            .traceMessage = trace,
            .analyticsSubEvent = QStringLiteral("dictation_http_fallback_error"),
            .analyticsError = error,
            .historyMessage = history,
            .historyMessageNotKept = recordingNotKeptMessage(history),
            .capsuleMessage = capsule,
            .keepsRetryClip = true};
}

TEST(DictationFailurePresentationTest, EveryFailureKindCarriesItsTexts)
{
    const QString e = QStringLiteral("quota exceeded");
    const Presentation::Extra noCodeNetwork{{QStringLiteral("code"), QString()},
                                            {QStringLiteral("networkMode"), QStringLiteral("proxy")},
                                            {QStringLiteral("networkStatus"), QStringLiteral("online")}};
    Presentation::Extra noCodeTrace = noCodeNetwork;
    noCodeTrace.insert(QStringLiteral("sessionID"), failedSessionID);

    const QString invalidResponse = ASRError::invalidResponse().errorDescription();
    const QString otherMessage = QStringLiteral("转写失败：forced failure");
    Presentation unauthorized = fallbackRow(QStringLiteral("失败（凭证失效）"), QStringLiteral("asr.error"),
                                            localizedString(QStringLiteral("app_asr_credentials_invalid")),
                                            QStringLiteral("unauthorized"),
                                            localizedString(QStringLiteral("app_asr_credentials_invalid")),
                                            localizedString(QStringLiteral("app_credentials_refreshed_retry")));
    unauthorized.refreshesSessionFirst = true;
    Presentation timeout = fallbackRow(QStringLiteral("失败（网络超时）"), QStringLiteral("asr.error.timeout"),
                                       QStringLiteral("HTTP 兜底超时"), QStringLiteral("asrFallbackTimeout"),
                                       localizedString(QStringLiteral("app_network_unavailable_click_retry")),
                                       localizedString(QStringLiteral("app_network_unavailable")));
    timeout.errorLog = QStringLiteral("[Dictation] HTTP fallback timed out request=") + failedRequestID;
    timeout.historyMessageNotKept = recordingNotKeptMessage(localizedString(QStringLiteral("app_network_unavailable")));
    Presentation transport = fallbackRow(QStringLiteral("失败（语音服务异常）"), QStringLiteral("asr.error"),
                                         QStringLiteral("connection reset"), QStringLiteral("ASRError"),
                                         QStringLiteral("connection reset"), QStringLiteral("connection reset"));
    transport.analyticsExtra = Presentation::Extra{{QStringLiteral("msg"), QStringLiteral("connection reset")}};
    Presentation invalid = fallbackRow(QStringLiteral("失败（语音服务异常）"), QStringLiteral("asr.error"), invalidResponse,
                                       QStringLiteral("ASRError"), invalidResponse, invalidResponse);
    invalid.analyticsExtra = Presentation::Extra{{QStringLiteral("msg"), invalidResponse}};
    Presentation other = fallbackRow(QStringLiteral("失败（其他错误）"), QStringLiteral("asr.error"), otherMessage,
                                     QStringLiteral("otherError"), localizedString(QStringLiteral("app_transcription_failed")),
                                     localizedString(QStringLiteral("app_transcription_failed")));
    other.analyticsExtra = Presentation::Extra{{QStringLiteral("msg"), otherMessage}};
    other.transcriptionErrorLog = QStringLiteral("Transcription error: forced failure");
    Presentation plainOther = other;
    plainOther.traceMessage = QStringLiteral("转写失败：disk full");
    plainOther.analyticsExtra = Presentation::Extra{{QStringLiteral("msg"), plainOther.traceMessage}};
    plainOther.transcriptionErrorLog = QStringLiteral("Transcription error: disk full");

    struct Case
    {
        const char *name;
        DictationFailure failure;
        Presentation expected;
    };
    const Case cases[] = {
        {"server error before the wait",
         serverError(FailureKind::serverErrorBeforeWait, QStringLiteral("40001")),
         {.errorLog = QStringLiteral("[Dictation] WS server error before resolve session=") + failedSessionID
              + QStringLiteral(" code=40001 msg=quota exceeded request=") + failedRequestID,
          .latencyReason = QStringLiteral("失败（语音服务异常）"),
          .traceStep = QStringLiteral("asr.ws.server.error"),
          .traceMessage = e,
          .traceExtra = Presentation::Extra{{QStringLiteral("sessionID"), failedSessionID},
                                            {QStringLiteral("code"), QStringLiteral("40001")},
                                            {QStringLiteral("networkMode"), QStringLiteral("proxy")},
                                            {QStringLiteral("networkStatus"), QStringLiteral("online")}},
          .telemetry = telemetry(QStringLiteral("40001")),
          .analyticsSubEvent = QStringLiteral("dictation_ws_serverError"),
          .analyticsError = QStringLiteral("ws serverError"),
          .analyticsExtra = Presentation::Extra{{QStringLiteral("code"), QStringLiteral("40001")},
                                                {QStringLiteral("networkMode"), QStringLiteral("proxy")},
                                                {QStringLiteral("networkStatus"), QStringLiteral("online")}},
          .historyMessage = e,
          .capsuleMessage = e,
          .clearsStreamingMarkers = true}},
        {"server error before the wait, without a code",
         serverError(FailureKind::serverErrorBeforeWait, std::nullopt),
         {.errorLog = QStringLiteral("[Dictation] WS server error before resolve session=") + failedSessionID
              + QStringLiteral(" code=- msg=quota exceeded request=") + failedRequestID,
          .latencyReason = QStringLiteral("失败（语音服务异常）"),
          .traceStep = QStringLiteral("asr.ws.server.error"),
          .traceMessage = e,
          .traceExtra = noCodeTrace,
          .telemetry = telemetry(QString()),
          .analyticsSubEvent = QStringLiteral("dictation_ws_serverError"),
          .analyticsError = QStringLiteral("ws serverError"),
          .analyticsExtra = noCodeNetwork,
          .historyMessage = e,
          .capsuleMessage = e,
          .clearsStreamingMarkers = true}},
        {"server error after the wait",
         serverError(FailureKind::serverErrorAfterWait, QStringLiteral("40001")),
         {.latencyReason = QStringLiteral("失败（语音服务异常）"),
          .traceStep = QStringLiteral("asr.ws.server.error"),
          .traceMessage = e,
          .traceExtra = Presentation::Extra{{QStringLiteral("sessionID"), failedSessionID},
                                            {QStringLiteral("code"), QStringLiteral("40001")}},
          .telemetry = telemetry(QStringLiteral("40001")),
          .analyticsSubEvent = QStringLiteral("asr.ws.server.error1"),
          .analyticsError = e,
          .historyMessage = e,
          .capsuleMessage = e,
          .clearsStreamingMarkers = true}},
        {"recording too short",
         tooShort(),
         {.latencyReason = QStringLiteral("失败（录音过短）"),
          .traceStep = QStringLiteral("asr.tooShort"),
          .traceLevel = Level::Warning,
          .traceMessage = QStringLiteral("录音过短（0.20 秒 < 0.50 秒），跳过后端请求"),
          .analyticsSubEvent = QStringLiteral("dictation_ws_minDuration"),
          .analyticsError = QStringLiteral("asr.tooShort"),
          .analyticsExtra = Presentation::Extra{{QStringLiteral("duration"), QStringLiteral("0.20")}},
          .historyMessage = localizedString(QStringLiteral("roda_dashboard_recording_below_threshold")),
          .capsuleMessage = localizedString(QStringLiteral("roda_dashboard_recording_below_threshold"))}},
        {"not signed in", fallbackRaising(ASRError::notAuthenticated()),
         fallbackRow(QStringLiteral("失败（未登录）"), QStringLiteral("asr.error"),
                     localizedString(QStringLiteral("app_sign_in_first_and_retry")), QStringLiteral("notAuthenticated"),
                     localizedString(QStringLiteral("app_sign_in_first_and_retry")),
                     localizedString(QStringLiteral("app_sign_in_first_and_retry")))},
        {"privacy mode", fallbackRaising(ASRError::privacyModeEnabled()),
         fallbackRow(QStringLiteral("失败（隐私模式）"), QStringLiteral("asr.error"),
                     localizedString(QStringLiteral("app_privacy_mode_enabled")), QStringLiteral("privacyModeEnabled"),
                     localizedString(QStringLiteral("app_privacy_mode_enabled")),
                     localizedString(QStringLiteral("app_privacy_mode_enabled")))},
        {"credentials refused", fallbackRaising(ASRError::unauthorized()), unauthorized},
        {"fallback timed out", fallback(FailureKind::fallbackTimeout), timeout},
        {"no recognition time left", fallbackRaising(ASRError::permissionDenied()),
         fallbackRow(QStringLiteral("失败（无语音权限）"), QStringLiteral("asr.error"),
                     localizedString(QStringLiteral("app_insufficient_available_duration")), QStringLiteral("permissionDenied"),
                     localizedString(QStringLiteral("app_insufficient_available_duration")),
                     localizedString(QStringLiteral("app_insufficient_available_duration")))},
        {"transport failure", fallbackRaising(ASRError::transport(QStringLiteral("connection reset"), ASRFailureSource::Http)),
         transport},
        {"invalid response has no row of its own", fallbackRaising(ASRError::invalidResponse()), invalid},
        {"another typed error", fallbackRaising(async::Error(QStringLiteral("Debug"), 1, QStringLiteral("forced failure"))),
         other},
        {"a plain exception", fallbackRaising(std::runtime_error("disk full")), plainOther},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Presentation actual = presentDictationFailure(c.failure);
        EXPECT_EQ(actual.errorLog, c.expected.errorLog);
        EXPECT_EQ(actual.latencyReason, c.expected.latencyReason);
        EXPECT_EQ(actual.traceStep, c.expected.traceStep);
        EXPECT_EQ(actual.traceLevel, c.expected.traceLevel);
        EXPECT_EQ(actual.traceMessage, c.expected.traceMessage);
        EXPECT_EQ(actual.traceExtra, c.expected.traceExtra);
        EXPECT_EQ(actual.telemetry, c.expected.telemetry);
        EXPECT_EQ(actual.analyticsSubEvent, c.expected.analyticsSubEvent);
        EXPECT_EQ(actual.analyticsError, c.expected.analyticsError);
        EXPECT_EQ(actual.analyticsExtra, c.expected.analyticsExtra);
        EXPECT_EQ(actual.refreshesSessionFirst, c.expected.refreshesSessionFirst);
        EXPECT_EQ(actual.historyMessage, c.expected.historyMessage);
        EXPECT_EQ(actual.historyMessageNotKept, c.expected.historyMessageNotKept);
        EXPECT_EQ(actual.capsuleMessage, c.expected.capsuleMessage);
        EXPECT_EQ(actual.transcriptionErrorLog, c.expected.transcriptionErrorLog);
        EXPECT_EQ(actual.keepsRetryClip, c.expected.keepsRetryClip);
        EXPECT_EQ(actual.clearsStreamingMarkers, c.expected.clearsStreamingMarkers);
    }
}

TEST(DictationFailurePresentationTest, MessageKeysExistInBothLanguages)
{
    for (const char *key : {"roda_dashboard_recording_below_threshold", "app_sign_in_first_and_retry", "app_privacy_mode_enabled",
                            "app_asr_credentials_invalid", "app_credentials_refreshed_retry",
                            "app_network_unavailable_click_retry", "app_network_unavailable",
                            "app_insufficient_available_duration", "app_transcription_failed", "app_recording_not_kept_format"}) {
        EXPECT_TRUE(localizedStringIfPresent(QLatin1String(key), AppLanguage::en)) << key;
        EXPECT_TRUE(localizedStringIfPresent(QLatin1String(key), AppLanguage::zhHans)) << key;
    }
}

} // namespace
