#include "dictation/DictationAnalytics.h"

#include "dictation/RodaCoordinator.h"

DictationAnalytics::DictationAnalytics(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void DictationAnalytics::markASRDurationIfNeeded(const QString & /*requestID*/, double /*recordingDuration*/) {}

void DictationAnalytics::markASRFinished(const std::optional<QString> & /*requestID*/, double /*at*/) {}

std::optional<DictationMetrics> DictationAnalytics::takeDictationMetrics(const QString & /*requestID*/)
{
    return std::nullopt;
}

void DictationAnalytics::trackEndASR(const QString & /*requestID*/, bool /*isSuccess*/,
                                     const std::optional<DictationMetrics> & /*metrics*/,
                                     const std::optional<QString> & /*error*/)
{
}

void DictationAnalytics::updateEndASRRecordingDuration(const QString & /*requestID*/,
                                                       std::optional<qint64> /*recordingDurationMs*/)
{
}

QString DictationAnalytics::analyticsTerminationType(const std::optional<QString> & /*reason*/)
{
    return QString();
}

void DictationAnalytics::trackDictationAPM(const QString & /*subEvent*/, const QString & /*requestID*/,
                                           const std::optional<QString> & /*sessionID*/, const std::optional<QString> & /*error*/,
                                           const QMap<QString, QString> & /*extra*/)
{
}
