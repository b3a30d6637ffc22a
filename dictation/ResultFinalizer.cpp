#include "dictation/ResultFinalizer.h"

#include "account/UserAuthManager.h"
#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/ErrorDescription.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/ResultDelivery.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/SelectionCommand.h"
#include "dictation/TraceText.h"
#include "input/output/PolisherError.h"
#include "input/output/RemotePolisher.h"
#include "input/output/TextPolisher.h"
#include "input/output/VoiceAgentController.h"
#include "input/output/VoiceCommandParser.h"
#include "overlays/RecordingViewModel.h"
#include "platform/WorkspaceWindows.h"
#include "usage/UsageStore.h"

#include <QPointer>

namespace {

const QString subEvent = QStringLiteral("finalizeDictationResult");
constexpr qint64 riskBlockedCode = 660150;

bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

// Characters as people count them.
std::optional<PolisherError::Kind> polisherErrorKind(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PolisherError &polisherError) {
        return polisherError.kind();
    } catch (...) {
        return std::nullopt;
    }
}

// An account refusal of cloud polishing: what the trace says, the analytics error value and the
// text the history keeps.
struct AccountRefusal
{
    QString traceMessage;
    QString analyticsError;
    QString messageKey;
};

std::optional<AccountRefusal> accountRefusal(std::optional<PolisherError::Kind> kind)
{
    switch (kind.value_or(PolisherError::Kind::InvalidResponse)) {
    case PolisherError::Kind::NotAuthenticated:
        return AccountRefusal{QStringLiteral("云端润色缺少登录会话"), QStringLiteral("notAuthenticated"),
                              QStringLiteral("app_sign_in_and_retry")};
    case PolisherError::Kind::PermissionDenied:
        return AccountRefusal{QStringLiteral("账号未授权云端润色"), QStringLiteral("permissionDenied"),
                              QStringLiteral("app_account_permission_insufficient_contact_admin")};
    case PolisherError::Kind::Unauthorized:
        return AccountRefusal{QStringLiteral("云端润色凭证失效"), QStringLiteral("unauthorized"),
                              QStringLiteral("app_polishing_credentials_refreshed_retry")};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ResultFinalizer::Choice> ResultFinalizer::chosen(const QString &text, bool polished)
{
    return Choice{text, polished};
}

ResultFinalizer::ResultFinalizer(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

bool ResultFinalizer::isRiskBlocked(const std::optional<ASRResult::PolishResult> &polish)
{
    if (!polish)
        return false;
    if (polish->errorCode == riskBlockedCode)
        return true;
    return polish->errorMessage && polish->errorMessage->toLower().contains(QStringLiteral("risk_blocked"));
}

std::optional<QString> ResultFinalizer::serverText(const Input &input)
{
    if (input.inlineCombinedPolish)
        return input.inlineCombinedPolish;
    const auto &task = input.latestTaskResult;
    if (task && task->status == ASRResult::TaskResult::Status::Completed && !isBlank(task->text))
        return task->text->trimmed();
    return std::nullopt;
}

void ResultFinalizer::beginPolishingCapsule(const QString &text)
{
    m_coordinator.environment().recordingViewModel.setStatus(RecordingStatus::polishing());
    m_coordinator.presentation().setPreviewSegment(text, RecordingPreviewSegmentStyle::committed);
    m_coordinator.environment().recordingViewModel.setPolishingProgress(0.4);
}

QCoro::Task<void> ResultFinalizer::finalizeDictationResult(Input input)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    const QString requestID = input.request.requestID;
    m_coordinator.analytics().markASRDurationIfNeeded(requestID, input.clip.duration);
    const auto selection = co_await m_coordinator.environment().voiceAgent.peekSelection(input.request.targetApp, {},
                                                                                         input.request.copiedSelection);
    if (!guard)
        co_return;
    if (co_await tryCommand(input, selection))
        co_return;
    if (!guard)
        co_return;

    if (!isSuppressed(requestID))
        beginPolishingCapsule(input.rawText);
    trace(requestID, QStringLiteral("polish.local.start"), DebugTracer::Level::Debug,
          QStringLiteral("本地润色开始，输入字符数 ") + characterCountText(input.rawText));
    const QString localText = m_coordinator.environment().textPolisher.polish(input.rawText);
    showChoice(requestID, localText, RecordingPreviewSegmentStyle::committed, 0.7);
    const QString finished = QStringLiteral("本地润色完成，字符数 ") + characterCountText(localText);
    trace(requestID, QStringLiteral("polish.local.finish"), DebugTracer::Level::Debug, finished);
    track(input, QStringLiteral("polish_start"), {{QStringLiteral("asr"), finished}});

    auto choice = co_await choose(input, localText);
    if (!guard)
        co_return;
    co_await deliverChoice(std::move(input), std::move(choice));
}

QCoro::Task<void> ResultFinalizer::continueAfterPolishingFailure(Input input, QString localText, std::exception_ptr error)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    auto choice = co_await polishingFailed(input, localText, error);
    if (!guard)
        co_return;
    co_await deliverChoice(std::move(input), std::move(choice));
}

QCoro::Task<void> ResultFinalizer::deliverChoice(Input input, std::optional<Choice> choice)
{
    if (!choice)
        co_return;
    ResultDelivery::Delivery delivery{choice->text, choice->polished, input.request, input.toastContext, input.clip.duration};
    co_await m_coordinator.delivery().deliver(std::move(delivery));
}

QCoro::Task<bool> ResultFinalizer::tryCommand(Input input, std::optional<QString> selection)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    const auto &request = input.request;
    const bool hasSelection = !isBlank(selection);
    const auto command = VoiceCommandParser::parse(input.rawText, hasSelection);
    if (!command || command->isWakeWordTask)
        co_return false;

    bool done = false;
    const auto &polish = input.latestPolishResult;
    if (polish && polish->status == ASRResult::PolishResult::Status::Completed && !isBlank(polish->text)) {
        done = co_await m_coordinator.selectionCommand().handleServerSelectionCommand(
            *polish->text, command->instruction, request.targetApp, input.clip.duration, request.sessionID, request.requestID);
        if (!guard)
            co_return true;
    }
    if (!done) {
        if (request.behavior == RecordingCompletionBehavior::toast || !hasSelection)
            co_return false;
        // The instruction is the user's speech: the trace keeps its length only.
        trace(request.requestID, QStringLiteral("agent.selection"), DebugTracer::Level::Info,
              QStringLiteral("检测到选中文本指令"),
              {{QStringLiteral("instructionLength"), characterCountText(command->instruction)}});
        done = co_await m_coordinator.selectionCommand().handleSelectionCommand(
            command->instruction, request.targetApp, selection, input.clip.duration, request.sessionID, request.requestID);
        if (!guard)
            co_return true;
        // The handler's failure row, which keeps what was said, is the dictation's one row.
        if (!done)
            m_coordinator.outcome().closeFailedDictation(request.requestID,
                                                         localizedString(QStringLiteral("app_selection_processing_failed")));
    }
    if (done) {
        auto &analytics = m_coordinator.analytics();
        analytics.trackEndASR(request.requestID, true, analytics.takeDictationMetrics(request.requestID), std::nullopt);
        trace(request.requestID, QStringLiteral("complete"), DebugTracer::Level::Info, QStringLiteral("选中文本指令处理完成"));
    }
    if (!isSuppressed(request.requestID)) {
        m_coordinator.state().previousActiveApplication.reset();
        m_coordinator.environment().recordingViewModel.setActiveRequestID(std::nullopt);
    }
    co_return true;
}

QCoro::Task<std::optional<ResultFinalizer::Choice>> ResultFinalizer::choose(Input input, QString localText)
{
    const QString requestID = input.request.requestID;
    if (isRiskBlocked(input.latestPolishResult)) {
        trace(requestID, QStringLiteral("polish.risk_blocked"), DebugTracer::Level::Info,
              QStringLiteral("润色被风控，回退为原始文本"));
        track(input, QStringLiteral("polish.risk_blocked"));
        showChoice(requestID, input.rawText, RecordingPreviewSegmentStyle::committed, 1.0);
        co_return chosen(input.rawText, false);
    }
    if (!input.canRequestInlinePolish) {
        trace(requestID, QStringLiteral("polish.remote.skipped"), DebugTracer::Level::Debug, QStringLiteral("云端润色未启用"));
        track(input, QStringLiteral("polish.remote.other"));
        showChoice(requestID, localText, RecordingPreviewSegmentStyle::polished, 1.0);
        co_return chosen(localText, false);
    }
    const auto server = serverText(input);
    if (!isBlank(server)) {
        const QString text = server->trimmed();
        auto &metrics = m_coordinator.state().dictationMetrics;
        if (auto entry = metrics.find(requestID); entry != metrics.end()) {
            if (input.latestPolishResult && input.latestPolishResult->latencyMs)
                entry->remotePolishDuration = *input.latestPolishResult->latencyMs / 1000;
            entry->remotePolishApplied = true;
        }
        trace(requestID, QStringLiteral("polish.remote.inline"), DebugTracer::Level::Debug,
              QStringLiteral("内联润色完成，字符数 ") + characterCountText(text));
        track(input, QStringLiteral("polish.remote.inline"));
        showChoice(requestID, text, RecordingPreviewSegmentStyle::polished, 1.0);
        co_return chosen(text, true);
    }
    co_return co_await remotePolish(input, localText);
}

QCoro::Task<std::optional<ResultFinalizer::Choice>> ResultFinalizer::remotePolish(Input input, QString localText)
{
    const QString requestID = input.request.requestID;
    const double start = m_coordinator.now();
    QString polished;
    std::exception_ptr failure;
    try {
        polished = m_coordinator.environment().remotePolisher.polish(localText);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return co_await polishingFailed(input, localText, failure);
    const double elapsed = m_coordinator.now() - start;
    auto &metrics = m_coordinator.state().dictationMetrics;
    if (auto entry = metrics.find(requestID); entry != metrics.end()) {
        entry->remotePolishDuration = elapsed;
        entry->remotePolishApplied = true;
    }
    trace(requestID, QStringLiteral("polish.remote.success"), DebugTracer::Level::Debug,
          QStringLiteral("云端润色完成，字符数 ") + characterCountText(polished) + QStringLiteral("，耗时 ")
              + QString::asprintf("%.2f", elapsed) + QStringLiteral(" 秒"));
    track(input, QStringLiteral("polish.remote.success"));
    showChoice(requestID, polished, RecordingPreviewSegmentStyle::polished, 1.0);
    co_return chosen(polished, true);
}

QCoro::Task<std::optional<ResultFinalizer::Choice>> ResultFinalizer::polishingFailed(Input input, QString localText,
                                                                                     std::exception_ptr error)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    const QString requestID = input.request.requestID;
    const auto kind = polisherErrorKind(error);
    if (kind == PolisherError::Kind::PrivacyModeEnabled) {
        trace(requestID, QStringLiteral("polish.remote.skipped"), DebugTracer::Level::Debug,
              QStringLiteral("云端润色跳过：隐私模式开启"));
        track(input, QStringLiteral("polish.remote.skipped"));
        showChoice(requestID, localText, RecordingPreviewSegmentStyle::polished, 1.0);
        co_return chosen(localText, false);
    }
    if (const auto refusal = accountRefusal(kind)) {
        if (kind == PolisherError::Kind::Unauthorized) {
            // Refreshed now so that the next dictation is polished again; this one is not retried.
            co_await m_coordinator.environment().authManager.refreshSessionIfNeeded(true);
            if (!guard)
                co_return std::optional<Choice>();
        }
        trace(requestID, QStringLiteral("polish.remote.error"), DebugTracer::Level::Error, refusal->traceMessage);
        track(input, refusal->analyticsError);
        recordPolishingFailure(input, localizedString(refusal->messageKey));
    } else {
        const QString description = describeError(error);
        m_coordinator.environment().logger.error(QStringLiteral("Remote polishing failed: ") + description);
        trace(requestID, QStringLiteral("polish.remote.error"), DebugTracer::Level::Error,
              QStringLiteral("云端润色失败：") + description);
        trace(requestID, QStringLiteral("polish.remote.fallback"), DebugTracer::Level::Debug,
              QStringLiteral("云端润色失败，使用本地润色结果"));
        track(input, QStringLiteral("polish.remote.error11"));
        recordPolishingFailure(
            input, localizedFormat(QStringLiteral("usage_dashboard_cloud_polishing_failed_with_detail_format"), {description}));
    }
    showChoice(requestID, localText, RecordingPreviewSegmentStyle::committed, 0.8);
    co_return chosen(localText, false);
}

void ResultFinalizer::recordPolishingFailure(const Input &input, const QString &message)
{
    auto application = input.request.targetApp;
    if (!application || !application->localizedName)
        application = m_coordinator.environment().workspaceWindows.frontmostApplication();
    m_coordinator.environment().usageStore.recordPolishingFailure(
        message, application ? application->localizedName : std::nullopt, input.request.requestID);
}

void ResultFinalizer::showChoice(const QString &requestID, const QString &text, RecordingPreviewSegmentStyle style,
                                 double progress)
{
    if (isSuppressed(requestID))
        return;
    m_coordinator.presentation().setPreviewSegment(text, style);
    m_coordinator.environment().recordingViewModel.setPolishingProgress(progress);
}

bool ResultFinalizer::isSuppressed(const QString &requestID) const
{
    return m_coordinator.state().suppressedResultRequestIDs.contains(requestID);
}

void ResultFinalizer::trace(const QString &requestID, const QString &step, DebugTracer::Level level, const QString &message,
                            const QMap<QString, QString> &extra)
{
    m_coordinator.environment().tracer.log(requestID, QStringLiteral("dictation"), step, level, message,
                                           extra.isEmpty() ? std::nullopt : std::optional(extra));
}

void ResultFinalizer::track(const Input &input, const QString &error, const QMap<QString, QString> &extra)
{
    m_coordinator.analytics().trackDictationAPM(subEvent, input.request.requestID, input.request.sessionID, error, extra);
}
