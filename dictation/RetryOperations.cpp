#include "dictation/RetryOperations.h"

#include "dictation/RodaCoordinator.h"

RetryOperations::RetryOperations(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

std::optional<QUuid> RetryOperations::persistRetryClip(const RecordedClip & /*clip*/, const QString & /*sessionID*/,
                                                       const std::optional<RunningApplication> & /*targetApp*/,
                                                       const std::optional<QString> & /*requestID*/,
                                                       const std::optional<ASRInstructionAction> & /*instructionAction*/,
                                                       RecordingCompletionBehavior /*behavior*/, bool /*canRequestInlinePolish*/)
{
    return std::nullopt;
}

void RetryOperations::registerRetryPayload(const std::optional<QUuid> & /*historyID*/,
                                           const std::optional<QUuid> & /*offlineItemID*/, const QString & /*sessionID*/,
                                           const std::optional<ASRInstructionAction> & /*instructionAction*/,
                                           RecordingCompletionBehavior /*behavior*/,
                                           const std::optional<RunningApplication> & /*targetApp*/,
                                           bool /*canRequestInlinePolish*/)
{
}

void RetryOperations::retryFailedDictation(const QUuid & /*historyID*/) {}
