#include "dictation/DictationFailurePresentation.h"

#include "async/Error.h"
#include "core/Localization.h"
#include "dictation/TraceText.h"
#include "speech/ASRError.h"

namespace {

using Presentation = DictationFailurePresentation;
using Level = DebugTracer::Level;

const QString serverErrorReason = QStringLiteral("失败（语音服务异常）");
const QString fallbackSubEvent = QStringLiteral("dictation_http_fallback_error");

Presentation serverError(const DictationFailure &failure, bool beforeWait)
{
    const QString description = ASRError::backend(failure.code, failure.message, ASRFailureSource::Websocket).errorDescription();
    const QString code = failure.code.value_or(QString());
    const Presentation::Extra network{{QStringLiteral("code"), code},
                                      {QStringLiteral("networkMode"), failure.networkMode},
                                      {QStringLiteral("networkStatus"), failure.networkStatus}};
    Presentation::Extra telemetryExtra = network;
    telemetryExtra.insert(QStringLiteral("sessionID"), failure.sessionID);
    telemetryExtra.insert(QStringLiteral("requestID"), failure.requestID);

    Presentation p;
    p.latencyReason = serverErrorReason;
    p.traceStep = Presentation::serverErrorStep;
    p.traceMessage = description;
    p.telemetry = Presentation::Telemetry{QStringLiteral("ws"), Presentation::serverErrorStep, description, telemetryExtra};
    p.historyMessage = description;
    p.capsuleMessage = description;
    p.clearsStreamingMarkers = true;
    if (beforeWait) {
        p.errorLog = QStringLiteral("[Dictation] WS server error before resolve session=%1 code=%2 msg=%3 request=%4")
                         .arg(failure.sessionID, code.isEmpty() ? QStringLiteral("-") : code, description, failure.requestID);
        p.traceExtra = network;
        p.traceExtra->insert(QStringLiteral("sessionID"), failure.sessionID);
        p.analyticsSubEvent = QStringLiteral("dictation_ws_serverError");
        p.analyticsError = QStringLiteral("ws serverError");
        p.analyticsExtra = network;
    } else {
        p.traceExtra = Presentation::Extra{{QStringLiteral("sessionID"), failure.sessionID}, {QStringLiteral("code"), code}};
        p.analyticsSubEvent = QStringLiteral("asr.ws.server.error1");
        p.analyticsError = description;
    }
    return p;
}

Presentation tooShort(const DictationFailure &failure)
{
    const QString duration = secondsText(failure.duration);
    Presentation p;
    p.latencyReason = QStringLiteral("失败（录音过短）");
    p.traceStep = QStringLiteral("asr.tooShort");
    p.traceLevel = Level::Warning;
    p.traceMessage = QStringLiteral("录音过短（%1 秒 < %2 秒），跳过后端请求")
                         .arg(duration, secondsText(failure.minimumDuration));
    p.analyticsSubEvent = QStringLiteral("dictation_ws_minDuration");
    p.analyticsError = QStringLiteral("asr.tooShort");
    p.analyticsExtra = Presentation::Extra{{QStringLiteral("duration"), duration}};
    p.historyMessage = localizedString(QStringLiteral("roda_dashboard_recording_below_threshold"));
    p.capsuleMessage = p.historyMessage;
    return p;
}

// A fallback row whose history, capsule and trace texts are one message.
Presentation fallbackRow(const QString &reason, const QString &message, const QString &analyticsError)
{
    Presentation p;
    p.latencyReason = reason;
    p.traceStep = QStringLiteral("asr.error");
    p.traceMessage = message;
    p.analyticsSubEvent = fallbackSubEvent;
    p.analyticsError = analyticsError;
    p.historyMessage = message;
    p.historyMessageNotKept = recordingNotKeptMessage(message);
    p.capsuleMessage = message;
    p.keepsRetryClip = true;
    return p;
}

Presentation fallbackTimeout(const DictationFailure &failure)
{
    Presentation p = fallbackRow(QStringLiteral("失败（网络超时）"), QStringLiteral("HTTP 兜底超时"),
                                 QStringLiteral("asrFallbackTimeout"));
    p.errorLog = QStringLiteral("[Dictation] HTTP fallback timed out request=") + failure.requestID;
    p.traceStep = QStringLiteral("asr.error.timeout");
    p.historyMessage = localizedString(QStringLiteral("app_network_unavailable_click_retry"));
    p.capsuleMessage = localizedString(QStringLiteral("app_network_unavailable"));
    p.historyMessageNotKept = recordingNotKeptMessage(localizedString(QStringLiteral("app_network_unavailable")));
    return p;
}

Presentation asrFailure(const ASRError &error)
{
    switch (error.kind()) {
    case ASRError::Kind::NotAuthenticated:
        return fallbackRow(QStringLiteral("失败（未登录）"), localizedString(QStringLiteral("app_sign_in_first_and_retry")),
                           QStringLiteral("notAuthenticated"));
    case ASRError::Kind::PrivacyModeEnabled:
        return fallbackRow(QStringLiteral("失败（隐私模式）"), localizedString(QStringLiteral("app_privacy_mode_enabled")),
                           QStringLiteral("privacyModeEnabled"));
    case ASRError::Kind::Unauthorized: {
        Presentation p = fallbackRow(QStringLiteral("失败（凭证失效）"),
                                     localizedString(QStringLiteral("app_asr_credentials_invalid")),
                                     QStringLiteral("unauthorized"));
        p.capsuleMessage = localizedString(QStringLiteral("app_credentials_refreshed_retry"));
        p.refreshesSessionFirst = true;
        return p;
    }
    case ASRError::Kind::PermissionDenied:
        return fallbackRow(QStringLiteral("失败（无语音权限）"),
                           localizedString(QStringLiteral("app_insufficient_available_duration")),
                           QStringLiteral("permissionDenied"));
    case ASRError::Kind::Backend:
    case ASRError::Kind::Transport:
    case ASRError::Kind::InvalidResponse:
        break;
    }
    const QString description = error.errorDescription();
    Presentation p = fallbackRow(serverErrorReason, description, QStringLiteral("ASRError"));
    p.analyticsExtra = Presentation::Extra{{QStringLiteral("msg"), description}};
    return p;
}

Presentation otherFailure(const QString &description)
{
    const QString message = QStringLiteral("转写失败：") + description;
    Presentation p = fallbackRow(QStringLiteral("失败（其他错误）"), message, QStringLiteral("otherError"));
    p.analyticsExtra = Presentation::Extra{{QStringLiteral("msg"), message}};
    p.historyMessage = localizedString(QStringLiteral("app_transcription_failed"));
    p.historyMessageNotKept = recordingNotKeptMessage(p.historyMessage);
    p.capsuleMessage = p.historyMessage;
    p.transcriptionErrorLog = QStringLiteral("Transcription error: ") + description;
    return p;
}

Presentation fallbackError(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ASRError &asrError) {
        return asrFailure(asrError);
    } catch (const async::Error &typed) {
        return otherFailure(typed.localizedDescription());
    } catch (const std::exception &plain) {
        return otherFailure(QString::fromUtf8(plain.what()));
    } catch (...) {
    }
    return otherFailure(QStringLiteral("unknown error"));
}

} // namespace

DictationFailurePresentation presentDictationFailure(const DictationFailure &failure)
{
    switch (failure.kind) {
    case DictationFailure::Kind::serverErrorBeforeWait:
        return serverError(failure, true);
    case DictationFailure::Kind::serverErrorAfterWait:
        return serverError(failure, false);
    case DictationFailure::Kind::tooShort:
        return tooShort(failure);
    case DictationFailure::Kind::fallbackTimeout:
        return fallbackTimeout(failure);
    case DictationFailure::Kind::fallbackError:
        break;
    }
    return fallbackError(failure.error);
}

QString recordingNotKeptMessage(const QString &cause)
{
    return localizedFormat(QStringLiteral("app_recording_not_kept_format"), {cause});
}
