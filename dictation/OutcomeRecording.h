#pragma once

#include "dictation/DictationToastContext.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

class RodaCoordinator;

// What a dictation leaves behind: usage totals and history rows, result toasts, the referral refresh.
class OutcomeRecording
{
public:
    explicit OutcomeRecording(RodaCoordinator &coordinator);

    void recordUsageInsertion(const QString &text, const std::optional<QString> &appName, bool polished, const QString &requestID,
                              const QString &sessionID, double duration);
    QCoro::Task<void> completeToastDelivery(QString text, QString requestID, QString sessionID, bool polished,
                                            std::optional<QString> appName, DictationToastContext toastContext, QString traceStep,
                                            QString traceMessage, QMap<QString, QString> traceExtra, double duration);
    void presentToastResult(DictationToastContext context, const QString &text);
    // Writes a dictation failure row; its id.
    QUuid recordFailureHistory(const QString &message, const std::optional<QString> &requestID,
                               const std::optional<QUuid> &retryID);
    void startReferralRefresh();

private:
    RodaCoordinator &m_coordinator;
};
