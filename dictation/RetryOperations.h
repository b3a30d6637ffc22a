#pragma once

#include "audio/RecordedClip.h"
#include "dictation/RecordingCompletionBehavior.h"
#include "platform/RunningApplication.h"
#include "speech/ASRInstructionAction.h"

#include <QString>
#include <QUuid>
#include <optional>

class RodaCoordinator;

// Failed dictations kept for a retry: the kept clip, its payload, and the retry itself.
class RetryOperations
{
public:
    explicit RetryOperations(RodaCoordinator &coordinator);

    // Keeps the clip in the offline store; the item's id, or absent when writing fails.
    std::optional<QUuid> persistRetryClip(const RecordedClip &clip, const QString &sessionID,
                                          const std::optional<RunningApplication> &targetApp,
                                          const std::optional<QString> &requestID,
                                          const std::optional<ASRInstructionAction> &instructionAction,
                                          RecordingCompletionBehavior behavior, bool canRequestInlinePolish);
    void registerRetryPayload(const std::optional<QUuid> &historyID, const std::optional<QUuid> &offlineItemID,
                              const QString &sessionID, const std::optional<ASRInstructionAction> &instructionAction,
                              RecordingCompletionBehavior behavior, const std::optional<RunningApplication> &targetApp,
                              bool canRequestInlinePolish);
    // Returns at once; the retry runs in a task.
    void retryFailedDictation(const QUuid &historyID);

private:
    RodaCoordinator &m_coordinator;
};
