#include "dictation/OutcomeRecording.h"

#include "dictation/RodaCoordinator.h"

OutcomeRecording::OutcomeRecording(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void OutcomeRecording::recordUsageInsertion(const QString & /*text*/, const std::optional<QString> & /*appName*/,
                                            bool /*polished*/, const QString & /*requestID*/, const QString & /*sessionID*/,
                                            double /*duration*/)
{
}

QCoro::Task<void> OutcomeRecording::completeToastDelivery(QString /*text*/, QString /*requestID*/, QString /*sessionID*/,
                                                          bool /*polished*/, std::optional<QString> /*appName*/,
                                                          DictationToastContext /*toastContext*/, QString /*traceStep*/,
                                                          QString /*traceMessage*/, QMap<QString, QString> /*traceExtra*/,
                                                          double /*duration*/)
{
    co_return;
}

void OutcomeRecording::presentToastResult(DictationToastContext /*context*/, const QString & /*text*/) {}

QUuid OutcomeRecording::recordFailureHistory(const QString & /*message*/, const std::optional<QString> & /*requestID*/,
                                             const std::optional<QUuid> & /*retryID*/)
{
    return QUuid::createUuid();
}

void OutcomeRecording::startReferralRefresh() {}
