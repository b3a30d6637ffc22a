#include "dictation/HttpBatchFallback.h"

#include "core/DebugTracer.h"
#include "core/RodaDebugToggles.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/RodaTimeoutError.h"
#include "dictation/TraceText.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "speech/ASRClient.h"
#include "speech/GraphemeCount.h"

#include <QPointer>

#include <memory>

namespace {

using Level = DebugTracer::Level;

const QString viaSubEvent = QStringLiteral("dictation_http_fallback_via");

} // namespace

HttpBatchFallback::HttpBatchFallback(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

QCoro::Task<HTTPFallbackResult> HttpBatchFallback::transcribeViaHTTPFallback(
    RecordedClip clip, QString dictationSessionID, QString requestID, std::optional<ASRInstructionAction> instructionAction,
    bool inlinePolishEnabled, async::CancellationToken token)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    DictationEnvironment &environment = coordinator.environment();
    const QString duration = secondsText(clip.duration);
    const QString bytes = QString::number(clip.wavData.size());
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.batch.start"), Level::Debug,
                           QStringLiteral("HTTP 兜底开始整段 batch 转写，录音总时长 %1 秒，大小 %2 字节").arg(duration, bytes));
    coordinator.analytics().trackDictationAPM(viaSubEvent, requestID, dictationSessionID, QStringLiteral("fallback_start"),
                                              {{QStringLiteral("mode"), QStringLiteral("full_clip_batch")},
                                               {QStringLiteral("totalDuration"), duration},
                                               {QStringLiteral("clipBytes"), bytes}});
    if (RodaDebugToggles::forceASRFailure()) {
        environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.batch.forced-failure"), Level::Warning,
                               QStringLiteral("调试开关生效：HTTP 兜底整段 batch 被强制失败"));
        throw RodaDebugError();
    }

    const double start = coordinator.now();
    async::CancellationSource request(token);
    const auto timedOut = std::make_shared<bool>(false);
    const std::unique_ptr<ScheduledWork> limit = environment.scheduler->schedule(
        timeout, [guard, request, timedOut, requestID, dictationSessionID]() mutable {
            *timedOut = true;
            if (guard) {
                guard->environment().logger.error(
                    QStringLiteral("[Dictation] HTTP fallback batch timeout, saving offline copy request=") + requestID);
                guard->analytics().trackDictationAPM(QStringLiteral("dictation_http_fallback_timeout"), requestID,
                                                     dictationSessionID, QStringLiteral("fallback_timeout"));
            }
            request.cancel();
        });

    ASRResult answer;
    try {
        const ASRClient &client = environment.asrClient;
        answer = co_await client.transcribeViaBatch(std::move(clip), dictationSessionID, std::move(instructionAction),
                                                    std::nullopt, request.token());
    } catch (...) {
        if (*timedOut)
            throw RodaTimeoutError(RodaTimeoutError::Kind::asrFallbackTimeout);
        throw;
    }
    if (*timedOut)
        throw RodaTimeoutError(RodaTimeoutError::Kind::asrFallbackTimeout);
    if (!guard)
        throw async::CancelledError();

    const double elapsed = coordinator.now() - start;
    const auto metrics = coordinator.state().dictationMetrics.find(requestID);
    if (metrics != coordinator.state().dictationMetrics.end()) {
        metrics->asrDuration += elapsed;
        metrics->asrRequestCount += 1;
    }
    HTTPFallbackResult result = makeResult(answer, inlinePolishEnabled);
    recordSuccess(requestID, dictationSessionID, result, elapsed);
    co_return result;
}

HTTPFallbackResult HttpBatchFallback::makeResult(const ASRResult &result, bool inlinePolishEnabled)
{
    HTTPFallbackResult fallback;
    fallback.rawText = result.transcript.trimmed();
    if (inlinePolishEnabled && result.polish && result.polish->status == ASRResult::PolishResult::Status::Completed) {
        const QString polished = result.polish->text.value_or(QString()).trimmed();
        if (!polished.isEmpty())
            fallback.inlineCombinedPolish = polished;
    }
    fallback.latestPolishResult = result.polish;
    fallback.latestTaskResult = result.task;
    return fallback;
}

void HttpBatchFallback::recordSuccess(const QString &requestID, const QString &sessionID, const HTTPFallbackResult &result,
                                      double elapsed)
{
    const QString count = QString::number(graphemeCount(result.rawText));
    const QString summary = QStringLiteral("ASR 转写完成，整段 batch 字符数 ") + count;
    const DebugTracer &tracer = m_coordinator.environment().tracer;
    tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.batch.success"), Level::Debug,
               QStringLiteral("整段 batch 转写完成，字符数 %1，耗时 %2 秒").arg(count, secondsText(elapsed)));
    tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.success"), Level::Info, summary);
    m_coordinator.analytics().trackDictationAPM(
        viaSubEvent, requestID, sessionID, QStringLiteral("fallback_finsh"),
        {{QStringLiteral("asr"), summary}, {QStringLiteral("asr_dur"), secondsText(elapsed)}});
}
