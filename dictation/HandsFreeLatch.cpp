#include "dictation/HandsFreeLatch.h"

#include "core/DebugTracer.h"
#include "core/SettingsStore.h"
#include "dictation/RecordingStop.h"
#include "dictation/RodaCoordinator.h"
#include "overlays/CapsulePanelPresenting.h"
#include "overlays/HandsFreeToastPresenting.h"
#include "overlays/RecordingViewModel.h"

#include <QPointer>

HandsFreeLatch::HandsFreeLatch(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void HandsFreeLatch::activateHandsFreeLatch()
{
    auto &state = m_coordinator.state();
    if (!state.isRecording || state.handsFreeActive)
        return;
    attributeStartToHandsFree();
    state.hotkeyHoldWorkItem.reset();
    state.handsFreeActive = true;
    QPointer<RodaCoordinator> coordinator(&m_coordinator);
    auto cancel = [coordinator] {
        if (!coordinator)
            return;
        // The press only schedules the work, so the capsule's handler returns before the
        // recording it belongs to is stopped.
        QMetaObject::invokeMethod(
            coordinator.data(),
            [coordinator] {
                if (coordinator)
                    coordinator->handsFree().cancelFromCapsule();
            },
            Qt::QueuedConnection);
    };
    m_coordinator.environment().recordingViewModel.setHandsFreeActive(true, cancel);
    if (state.activeRequestID)
        m_coordinator.environment().tracer.log(*state.activeRequestID, QStringLiteral("dictation"),
                                               QStringLiteral("recording.handsfree.latch"), DebugTracer::Level::Info,
                                               QStringLiteral("免按模式已激活"));
}

void HandsFreeLatch::attributeStartToHandsFree()
{
    auto &state = m_coordinator.state();
    auto &pending = state.pendingStartASR;
    if (!pending || !state.activeRequestID || pending->requestID != *state.activeRequestID
        || pending->startType != QStringLiteral("longpress") || m_coordinator.now() > pending->attributionDeadline)
        return;
    const QString shortcut = m_coordinator.environment().settingsStore.settings().handsFreeHotkey.displayString();
    pending->startType = QStringLiteral("press");
    pending->shortcut = shortcut.isEmpty() ? std::nullopt : std::optional<QString>(shortcut);
}

void HandsFreeLatch::cancelFromCapsule()
{
    clearCapsuleToast();
    if (!m_coordinator.state().isRecording) {
        m_coordinator.environment().recordingViewModel.setHandsFreeActive(false, {});
        return;
    }
    m_coordinator.recordingStop().stopRecording(RecordingCompletionBehavior::toast, QStringLiteral("免按模式手动结束"),
                                                QStringLiteral("click-stop"));
}

void HandsFreeLatch::clearCapsuleToast()
{
    auto &model = m_coordinator.environment().recordingViewModel;
    model.setToastText(std::nullopt);
    model.toastDismissHandler = nullptr;
}

void HandsFreeLatch::showResultToast(const QString &text, const QString &title)
{
    auto &environment = m_coordinator.environment();
    environment.handsFreeToast.dismiss(true);
    clearCapsuleToast();
    environment.handsFreeToast.show(HandsFreeToastStyle::generic, text, title, {}, 0);
    environment.capsulePanel.hide(0);
}
