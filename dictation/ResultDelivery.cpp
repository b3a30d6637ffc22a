#include "dictation/ResultDelivery.h"

#include "core/DebugTracer.h"
#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/DictationsInFlight.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/SelectionCommand.h"
#include "dictation/TraceText.h"
#include "dictation/TranscriptionProcessing.h"
#include "input/context/DictationContextCollector.h"
#include "input/output/TextInjector.h"
#include "overlays/CapsulePanelPresenting.h"
#include "overlays/RecordingViewModel.h"
#include "platform/WorkspaceWindows.h"
#include "usage/UsageStore.h"

#include <QPointer>

namespace {

const QString injectEvent = QStringLiteral("asr_inject");
const QString handsFreeEvent = QStringLiteral("asr_inject_handsFree");
const QString savedToToast = QStringLiteral("注入失败，语音结果已保存至 Toast");

} // namespace

ResultDelivery::ResultDelivery(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

QCoro::Task<void> ResultDelivery::deliver(Delivery delivery)
{
    if (delivery.request.behavior == RecordingCompletionBehavior::toast)
        co_await deliverByToastBehaviour(std::move(delivery));
    else
        co_await deliverByInjectBehaviour(std::move(delivery));
}

QCoro::Task<void> ResultDelivery::deliverByToastBehaviour(Delivery delivery)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    const auto &request = delivery.request;
    if (delivery.toastContext == DictationToastContext::handsFree) {
        // A hands-free dictation still goes into a text field that has the caret.
        const auto application = receivingApplication(request);
        if (application && m_coordinator.environment().contextCollector.hasTextInputFocus(application)) {
            co_await m_coordinator.selectionCommand().bringToFront(application);
            if (!guard)
                co_return;
            Injection injection{delivery, *application,
                                application->localizedName ? application->localizedName : appName(request), true,
                                Route::handsFree};
            co_await inject(std::move(injection));
            co_return;
        }
        m_coordinator.environment().tracer.log(request.requestID, dictationTraceKind, QStringLiteral("handsfree.cursor.missing"),
                                               DebugTracer::Level::Info,
                                               QStringLiteral("免按模式未检测到光标，通过 Toast 返回结果"));
        m_coordinator.analytics().trackDictationAPM(handsFreeEvent, request.requestID, request.sessionID,
                                                    QStringLiteral("inject_toast"));
    }
    const QString message = QStringLiteral("结果已通过 Toast 返回，字符数 ") + characterCountText(delivery.text);
    const auto context = delivery.toastContext;
    const auto name = appName(request);
    co_await toast(std::move(delivery), name, context, QStringLiteral("recording.handsfree.toast"), message);
}

QCoro::Task<void> ResultDelivery::deliverByInjectBehaviour(Delivery delivery)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    const auto application = receivingApplication(delivery.request);
    if (!application) {
        const QString message = QStringLiteral("未检测到光标，语音结果已通过 Toast 返回，字符数 ")
            + characterCountText(delivery.text);
        const auto name = appName(delivery.request);
        co_await toast(std::move(delivery), name, DictationToastContext::voice, QStringLiteral("recording.cursor.toast"),
                       message);
        co_return;
    }
    co_await m_coordinator.selectionCommand().bringToFront(application);
    if (!guard)
        co_return;
    const bool hasFocus = m_coordinator.environment().contextCollector.hasTextInputFocus(application);
    const auto name = application->localizedName ? application->localizedName : appName(delivery.request);
    Injection injection{std::move(delivery), *application, name, hasFocus, Route::ordinary};
    co_await inject(std::move(injection));
}

QCoro::Task<void> ResultDelivery::inject(Injection injection)
{
    QPointer<RodaCoordinator> guard(&m_coordinator);
    auto &environment = m_coordinator.environment();
    const auto &delivery = injection.delivery;
    const QString requestID = delivery.request.requestID;
    const bool handsFree = injection.route == Route::handsFree;
    if (handsFree) {
        environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("inject.prepare"), DebugTracer::Level::Debug,
                               QStringLiteral("免按模式检测到光标，准备注入 ") + characterCountText(delivery.text)
                                   + QStringLiteral(" 字符"),
                               traceExtra(injection, false, false));
    } else {
        if (!injection.hasFocus)
            environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("inject.focus.missing"),
                                   DebugTracer::Level::Warning, QStringLiteral("未检测到可编辑文本控件，仍尝试注入"),
                                   traceExtra(injection, false, false));
        const QString message = QStringLiteral("准备将 ") + characterCountText(delivery.text) + QStringLiteral(" 字符注入 ")
            + injection.appName.value_or(QStringLiteral("unknown"));
        environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("inject.prepare"), DebugTracer::Level::Debug,
                               message, traceExtra(injection, false, false));
        m_coordinator.analytics().trackDictationAPM(injectEvent, requestID, delivery.request.sessionID, message);
    }

    const double start = m_coordinator.now();
    const bool delivered = co_await environment.textInjector.inject(delivery.text, injection.application);
    if (!guard)
        co_return;
    auto &metrics = m_coordinator.state().dictationMetrics;
    if (auto entry = metrics.find(requestID); entry != metrics.end())
        entry->injectDuration = m_coordinator.now() - start;

    if (!delivered) {
        const auto extra = traceExtra(injection, !handsFree, false);
        environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("inject.error"), DebugTracer::Level::Error,
                               handsFree ? QStringLiteral("免按模式注入失败") : QStringLiteral("文本注入失败"), extra);
        // A dictation closed meanwhile (its user left) writes nothing into the next user's history.
        if (m_coordinator.processing().inFlight().mayRecord(requestID, m_coordinator.state().userID))
            environment.usageStore.recordInjectionFailure(
                localizedString(QStringLiteral("usage_dashboard_text_injection_failed")), injection.appName, requestID);
        m_coordinator.analytics().trackDictationAPM(handsFree ? handsFreeEvent : injectEvent, requestID,
                                                    delivery.request.sessionID, QStringLiteral("inject_error"));
        const auto context = handsFree ? DictationToastContext::handsFree : DictationToastContext::voice;
        co_await toast(injection.delivery, injection.appName, context, QStringLiteral("inject.error.toast"), savedToToast, extra);
        co_return;
    }
    completeInjection(injection);
    if (isSuppressed(requestID))
        co_return;
    if (handsFree)
        resetCapsuleAndEndHandsFree();
    else
        resetCapsuleAfterDelivery();
}

void ResultDelivery::completeInjection(const Injection &injection)
{
    auto &environment = m_coordinator.environment();
    auto &state = m_coordinator.state();
    const auto &delivery = injection.delivery;
    const QString requestID = delivery.request.requestID;
    const bool handsFree = injection.route == Route::handsFree;

    m_coordinator.analytics().trackDeliveredDictation(requestID, injection.appName);
    m_coordinator.outcome().recordUsageInsertion(delivery.text, injection.appName, delivery.polished, requestID,
                                                 delivery.request.sessionID, delivery.clipDuration);
    if (!isSuppressed(requestID)) {
        // Only this dictation's own id is cleared; a newer recording keeps its id.
        if (state.activeRequestID == requestID)
            state.activeRequestID.reset();
        if (environment.recordingViewModel.activeRequestID() == requestID)
            environment.recordingViewModel.setActiveRequestID(std::nullopt);
    }

    // A paste while no text field had focus may have landed nowhere: it is reported as such.
    const bool unconfirmed = !handsFree && !injection.hasFocus;
    QString message = handsFree ? QStringLiteral("免按模式文本注入成功") : QStringLiteral("文本注入成功");
    if (unconfirmed)
        message = QStringLiteral("文本已粘贴，但未检测到可编辑文本控件");
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("complete"),
                           unconfirmed ? DebugTracer::Level::Warning : DebugTracer::Level::Info, message,
                           traceExtra(injection, !handsFree, true));
    m_coordinator.analytics().trackDictationAPM(handsFree ? handsFreeEvent : injectEvent, requestID, delivery.request.sessionID,
                                                unconfirmed ? QStringLiteral("inject_no_focus")
                                                            : QStringLiteral("inject_finish"));
}

QCoro::Task<void> ResultDelivery::toast(Delivery delivery, std::optional<QString> appName, DictationToastContext context,
                                        QString step, QString message, QMap<QString, QString> extra)
{
    co_await m_coordinator.outcome().completeToastDelivery(delivery.text, delivery.request.requestID, delivery.request.sessionID,
                                                           delivery.polished, appName, context, step, message, extra,
                                                           delivery.clipDuration);
}

std::optional<RunningApplication> ResultDelivery::receivingApplication(const DictationRequest &request)
{
    if (!isSuppressed(request.requestID))
        return m_coordinator.presentation().resolveTargetApplication(request.targetApp);
    // The remembered application belongs to the newer dictation: neither read nor written here.
    if (request.targetApp && CapsulePresentation::isRunning(*request.targetApp))
        return request.targetApp;
    return m_coordinator.environment().workspaceWindows.frontmostApplication();
}

std::optional<QString> ResultDelivery::appName(const DictationRequest &request)
{
    if (request.targetApp && request.targetApp->localizedName)
        return request.targetApp->localizedName;
    const auto &previous = m_coordinator.state().previousActiveApplication;
    if (!request.targetApp && previous && previous->localizedName)
        return previous->localizedName;
    const auto frontmost = m_coordinator.environment().workspaceWindows.frontmostApplication();
    return frontmost ? frontmost->localizedName : std::nullopt;
}

QMap<QString, QString> ResultDelivery::traceExtra(const Injection &injection, bool withFocus, bool withPolish) const
{
    // Lengths only: the dictated text never goes into a trace.
    QMap<QString, QString> extra{{QStringLiteral("targetApp"), injection.appName.value_or(QStringLiteral("unknown"))},
                                 {QStringLiteral("length"), characterCountText(injection.delivery.text)}};
    if (withFocus)
        extra.insert(QStringLiteral("focus"), injection.hasFocus ? QStringLiteral("present") : QStringLiteral("missing"));
    if (withPolish)
        extra.insert(QStringLiteral("polish"), injection.delivery.polished ? QStringLiteral("remote") : QStringLiteral("local"));
    return extra;
}

bool ResultDelivery::isSuppressed(const QString &requestID) const
{
    return m_coordinator.state().suppressedResultRequestIDs.contains(requestID);
}

void ResultDelivery::resetCapsule()
{
    auto &model = m_coordinator.environment().recordingViewModel;
    model.setStatus(RecordingStatus::idle());
    model.setPreviewText({});
    model.setPreviewSegments({});
    model.setStreamingText({});
    model.setPolishingProgress(0);
}

void ResultDelivery::resetCapsuleAfterDelivery()
{
    resetCapsule();
    m_coordinator.environment().capsulePanel.hide(0);
}

void ResultDelivery::resetCapsuleAndEndHandsFree()
{
    resetCapsule();
    m_coordinator.state().handsFreeActive = false;
    m_coordinator.environment().recordingViewModel.setHandsFreeActive(false, {});
    m_coordinator.environment().capsulePanel.hide(0);
}
