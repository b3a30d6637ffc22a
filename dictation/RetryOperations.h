#pragma once

#include "async/CancellationToken.h"
#include "async/TaskHandle.h"
#include "audio/RecordedClip.h"
#include "dictation/RecordingCompletionBehavior.h"
#include "dictation/RodaRetryPayload.h"
#include "platform/RunningApplication.h"
#include "speech/ASRInstructionAction.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <exception>
#include <map>
#include <optional>

class RodaCoordinator;

// Failed dictations kept for a retry: the kept clip, its payload, and the retry itself.
class RetryOperations
{
public:
    explicit RetryOperations(RodaCoordinator &coordinator);

    // Keeps the clip in the offline store; the item's id, or absent when writing fails or the
    // request's dictation was settled by a stop or belongs to a user who left. The instruction is
    // kept without the selected text, so the index never holds it in the clear.
    std::optional<QUuid> persistRetryClip(const RecordedClip &clip, const QString &sessionID,
                                          const std::optional<RunningApplication> &targetApp,
                                          const std::optional<QString> &requestID,
                                          const std::optional<ASRInstructionAction> &instructionAction,
                                          RecordingCompletionBehavior behavior, bool canRequestInlinePolish);
    void registerRetryPayload(const std::optional<QUuid> &historyID, const std::optional<QUuid> &offlineItemID,
                              const QString &sessionID, const std::optional<ASRInstructionAction> &instructionAction,
                              RecordingCompletionBehavior behavior, const std::optional<RunningApplication> &targetApp,
                              bool canRequestInlinePolish);
    // Returns at once; the retry runs in a task. A row whose retry is still running is not
    // retried a second time meanwhile.
    void retryFailedDictation(const QUuid &historyID);
    bool isRetrying(const QUuid &historyID) const;
    // Cancels every retry under way: its user is leaving. What it would still write is dropped.
    void cancelAll();

    // Recognises the kept clip through the batch endpoint and finalises the text into a toast.
    // Success removes the failure row, the payload and the recording; a failed recognition keeps
    // all three so that the retry can be repeated. A retry belongs to the user the coordinator
    // works for when it starts: it sends and writes nothing once that user has left.
    static QCoro::Task<void> performRetry(QPointer<RodaCoordinator> coordinator, QUuid historyID, RodaRetryPayload payload,
                                          async::CancellationToken token = {});

    // What the log says of a failed retry's recognition error.
    static QString retryFailureMessage(const std::exception_ptr &error);

private:
    RodaCoordinator &m_coordinator;
    std::map<QUuid, async::TaskHandle<>> m_retries;
};
