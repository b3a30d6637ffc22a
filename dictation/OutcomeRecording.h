#pragma once

#include "dictation/DictationToastContext.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

class RodaCoordinator;

// What a dictation leaves behind: usage totals and history rows, result toasts, the referral refresh.
// A dictation that a stop of the coordinator has settled, or whose user has left, leaves nothing.
class OutcomeRecording
{
public:
    explicit OutcomeRecording(RodaCoordinator &coordinator);

    // A text typed into the target application: closes the request's analytics as delivered (when
    // the injection step has not), adds to the totals and writes the success row.
    void recordUsageInsertion(const QString &text, const std::optional<QString> &appName, bool polished, const QString &requestID,
                              const QString &sessionID, double duration);
    QCoro::Task<void> completeToastDelivery(QString text, QString requestID, QString sessionID, bool polished,
                                            std::optional<QString> appName, DictationToastContext toastContext, QString traceStep,
                                            QString traceMessage, QMap<QString, QString> traceExtra, double duration);
    void presentToastResult(DictationToastContext context, const QString &text);
    // Writes a dictation failure row; its id, null when the request's dictation was settled by a
    // stop or belongs to a user who left (then nothing is written). The row names the application
    // the dictation was aimed at when it began.
    QUuid recordFailureHistory(const QString &message, const std::optional<QString> &requestID,
                               const std::optional<QUuid> &retryID);
    // Ends a failed dictation whose history row the step that failed has written: its analytics
    // end as failed with the message and the capsule lets go of the request, as for a failure row.
    // False, and nothing done, for a dictation that a stop has settled or whose user left.
    bool closeFailedDictation(const QString &requestID, const QString &message);
    // Writes the failure row of a spoken command that was not carried out, keeping what was said;
    // nothing for a dictation that a stop has settled or whose user left.
    void recordCommandFailure(const QString &message, const QString &instruction, const std::optional<QString> &appName,
                              const QString &requestID, const QString &sessionID);
    void startReferralRefresh();

private:
    void recordSuccess(const QString &text, const std::optional<QString> &appName, bool polished, const QString &requestID,
                       const QString &sessionID, double duration);
    // Whether the request's outcome may be written, and notes that it is; false for a dictation
    // that a stop has settled or whose user left.
    bool claimOutcome(const QString &requestID);
    // The name of the application the failed dictation was aimed at, else of the one in front.
    std::optional<QString> failureApplicationName(const std::optional<QString> &requestID) const;
    // Whether the request may clear the coordinator's per-dictation fields: it is not suppressed,
    // and no later dictation has made itself the active one.
    bool ownsActiveFields(const QString &requestID) const;

    RodaCoordinator &m_coordinator;
};
