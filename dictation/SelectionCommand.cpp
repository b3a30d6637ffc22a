#include "dictation/SelectionCommand.h"

#include "account/UserAuthManager.h"
#include "async/Error.h"
#include "async/Sleep.h"
#include "core/DebugTracer.h"
#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/ErrorDescription.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/TraceText.h"
#include "input/context/FrontmostApplication.h"
#include "input/output/VoiceAgentController.h"
#include "input/output/VoiceAgentError.h"
#include "overlays/CapsulePanelPresenting.h"
#include "overlays/RecordingViewModel.h"
#include "platform/WorkspaceWindows.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>

namespace {

std::optional<VoiceAgentError::Kind> voiceAgentErrorKind(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VoiceAgentError &agentError) {
        return agentError.kind();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

SelectionCommand::SelectionCommand(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

SelectionCommand::Target SelectionCommand::resolveTarget(const std::optional<RunningApplication> &targetApp)
{
    Target target;
    const auto frontmost = m_coordinator.environment().workspaceWindows.frontmostApplication();
    target.application = targetApp ? targetApp : frontmost;
    if (target.application && target.application->localizedName)
        target.appName = target.application->localizedName;
    else if (frontmost)
        target.appName = frontmost->localizedName;
    return target;
}

QCoro::Task<bool> SelectionCommand::handleSelectionCommand(QString instruction, std::optional<RunningApplication> targetApp,
                                                           std::optional<QString> capturedSelection, double clipDuration,
                                                           QString sessionID, QString requestID)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    m_coordinator.environment().logger.info(QStringLiteral("Voice agent selection intent detected"));
    const Target target = resolveTarget(targetApp);
    if (!isSuppressed(requestID))
        showSelectionProcessing(0.3);
    std::exception_ptr failure;
    QString replaced;
    try {
        replaced = co_await m_coordinator.environment().voiceAgent.runSelectionCommand(instruction, target.application,
                                                                                       capturedSelection);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return false;
    if (failure) {
        const FailedCommand command{instruction, target.appName, sessionID, requestID};
        co_await reportFailure(failure, command, QStringLiteral("Voice agent selection general error: "));
        co_return false;
    }
    m_coordinator.outcome().recordUsageInsertion(replaced, target.appName, true, requestID, sessionID, qMax(0.0, clipDuration));
    finishCommand(requestID);
    co_return true;
}

QCoro::Task<bool> SelectionCommand::handleServerSelectionCommand(QString output, QString instruction,
                                                                 std::optional<RunningApplication> targetApp, double clipDuration,
                                                                 QString sessionID, QString requestID)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    m_coordinator.environment().logger.info(QStringLiteral("Voice agent selection intent handled by server"));
    const Target target = resolveTarget(targetApp);
    if (!isSuppressed(requestID))
        showSelectionProcessing(0.5);
    std::exception_ptr failure;
    try {
        co_await m_coordinator.environment().voiceAgent.replaceSelection(output, target.application);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return false;
    if (!failure) {
        m_coordinator.outcome().recordUsageInsertion(output, target.appName, true, requestID, sessionID, qMax(0.0, clipDuration));
        // The instruction was spoken by the user: the trace keeps its length only.
        m_coordinator.environment().tracer.log(
            requestID, dictationTraceKind, QStringLiteral("agent.selection.server"), DebugTracer::Level::Info,
            QStringLiteral("服务端选中文本指令完成"),
            QMap<QString, QString>{{QStringLiteral("instructionLength"), QString::number(GraphemeText::count(instruction))},
                                   {QStringLiteral("length"), QString::number(GraphemeText::count(output))}});
        finishCommand(requestID);
        co_return true;
    }
    const auto kind = voiceAgentErrorKind(failure);
    if (kind == VoiceAgentError::Kind::SelectionUnavailable || kind == VoiceAgentError::Kind::InjectionFailed) {
        placeOutputInToast(output, instruction, target, clipDuration, sessionID, requestID);
        co_return true;
    }
    const FailedCommand command{instruction, target.appName, sessionID, requestID};
    co_await reportFailure(failure, command, QStringLiteral("Voice agent selection server error: "));
    co_return false;
}

void SelectionCommand::placeOutputInToast(const QString &output, const QString &instruction, const Target &target,
                                          double clipDuration, const QString &sessionID, const QString &requestID)
{
    auto &environment = m_coordinator.environment();
    auto &state = m_coordinator.state();
    QMap<QString, QString> extra{{QStringLiteral("instructionLength"), QString::number(GraphemeText::count(instruction))},
                                 {QStringLiteral("length"), QString::number(GraphemeText::count(output))},
                                 {QStringLiteral("persona"), environment.settingsStore.activePersona().name}};
    std::optional<QString> appName = target.application ? target.application->localizedName : std::nullopt;
    if (!appName && state.previousActiveApplication)
        appName = state.previousActiveApplication->localizedName;
    if (!appName)
        appName = target.appName;
    const bool suppressed = state.suppressedResultRequestIDs.contains(requestID);
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("command.cursor.toast"), DebugTracer::Level::Info,
                           QStringLiteral("未检测到光标，指令结果已通过 Toast 返回，字符数 ")
                               + QString::number(GraphemeText::count(output)));
    auto &analytics = m_coordinator.analytics();
    analytics.trackEndASR(requestID, true, analytics.takeDictationMetrics(requestID), std::nullopt);
    if (!suppressed)
        m_coordinator.outcome().presentToastResult(DictationToastContext::command, output);
    m_coordinator.outcome().recordUsageInsertion(output, appName, true, requestID, sessionID, qMax(0.0, clipDuration));
    extra.insert(QStringLiteral("targetApp"), appName.value_or(QStringLiteral("unknown")));
    extra.insert(QStringLiteral("polish"), QStringLiteral("remote"));
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("complete"), DebugTracer::Level::Info,
                           localizedString(QStringLiteral("app_toast_command_result_saved")), extra);
    if (!suppressed) {
        state.activeRequestID.reset();
        state.previousActiveApplication.reset();
        state.lastStreamingText.clear();
        environment.recordingViewModel.setActiveRequestID(std::nullopt);
    }
}

QCoro::Task<void> SelectionCommand::reportFailure(std::exception_ptr error, FailedCommand command, QString logPrefix)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    auto &environment = m_coordinator.environment();
    const auto kind = voiceAgentErrorKind(error);
    if (!kind) {
        const QString description = describeError(error);
        recordFailure(localizedFormat(QStringLiteral("app_selection_processing_failed_with_detail_format"), {description}),
                      command);
        environment.logger.error(logPrefix + description);
        showSelectionFailed(command.requestID, localizedString(QStringLiteral("app_selection_processing_failed")));
        co_return;
    }
    const QString message = localizedString(VoiceAgentError::messageKey(*kind));
    recordFailure(message, command);
    if (kind == VoiceAgentError::Kind::CredentialsExpired) {
        co_await environment.authManager.refreshSessionIfNeeded(true);
        if (!guard)
            co_return;
    }
    showSelectionFailed(command.requestID, message);
}

void SelectionCommand::recordFailure(const QString &message, const FailedCommand &command)
{
    m_coordinator.outcome().recordCommandFailure(message, command.instruction, command.appName, command.requestID,
                                                 command.sessionID);
}

QCoro::Task<void> SelectionCommand::restorePreviousActiveApplication()
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    const auto previous = m_coordinator.state().previousActiveApplication;
    const bool inFront = co_await bringToFront(previous);
    if (guard && !inFront && m_coordinator.state().previousActiveApplication == previous)
        m_coordinator.state().previousActiveApplication.reset();
}

QCoro::Task<bool> SelectionCommand::bringToFront(std::optional<RunningApplication> application)
{
    if (!application || application->processIdentifier == QCoreApplication::applicationPid()
        || !CapsulePresentation::isRunning(*application))
        co_return false;
    WorkspaceWindows &windows = m_coordinator.environment().workspaceWindows;
    const bool inFront = isFrontmostApplication(windows, *application);
    if (!windows.activate(*application))
        co_return false;
    if (inFront)
        co_return true;
    try {
        co_await async::sleepFor(std::chrono::milliseconds(50));
    } catch (const async::CancelledError &) {
    }
    co_return true;
}

void SelectionCommand::showSelectionProcessing(double progress)
{
    auto &model = m_coordinator.environment().recordingViewModel;
    model.setStatus(RecordingStatus::polishing());
    model.setPreviewText(localizedString(QStringLiteral("app_selection_processing")));
    model.setPreviewSegments({});
    model.setPolishingProgress(progress);
}

void SelectionCommand::finishSelectionCapsule()
{
    auto &model = m_coordinator.environment().recordingViewModel;
    model.setStatus(RecordingStatus::idle());
    model.setPreviewText({});
    model.setPreviewSegments({});
    model.setStreamingText({});
    model.setPolishingProgress(1.0);
    m_coordinator.environment().capsulePanel.hide(0);
}

bool SelectionCommand::isSuppressed(const QString &requestID) const
{
    return m_coordinator.state().suppressedResultRequestIDs.contains(requestID);
}

void SelectionCommand::finishCommand(const QString &requestID)
{
    if (isSuppressed(requestID))
        return;
    finishSelectionCapsule();
    m_coordinator.state().previousActiveApplication.reset();
}

void SelectionCommand::showSelectionFailed(const QString &requestID, const QString &message)
{
    if (isSuppressed(requestID))
        return;
    m_coordinator.state().previousActiveApplication.reset();
    auto &model = m_coordinator.environment().recordingViewModel;
    model.setStatus(RecordingStatus::error(message));
    model.setPreviewText({});
    model.setPreviewSegments({});
    model.setPolishingProgress(0);
}
