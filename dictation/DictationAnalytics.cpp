#include "dictation/DictationAnalytics.h"

#include "dictation/RodaCoordinator.h"

#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkSelector.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds as whole milliseconds, truncated toward zero.
qint64 milliseconds(double seconds)
{
    return static_cast<qint64>(std::trunc(seconds * 1000));
}

std::optional<qint64> positiveMilliseconds(double seconds)
{
    if (seconds > 0)
        return milliseconds(seconds);
    return std::nullopt;
}

std::optional<qint64> processDurationMs(const DictationMetrics &metrics)
{
    if (metrics.serverProcessDuration && *metrics.serverProcessDuration > 0)
        return milliseconds(*metrics.serverProcessDuration);
    return positiveMilliseconds(metrics.asrDuration + metrics.remotePolishDuration);
}

} // namespace

DictationAnalytics::DictationAnalytics(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void DictationAnalytics::markASRDurationIfNeeded(const QString &requestID, double recordingDuration)
{
    const auto found = m_coordinator.state().dictationMetrics.find(requestID);
    if (found == m_coordinator.state().dictationMetrics.end() || found->asrDuration != 0)
        return;
    const double now = m_coordinator.now();
    found->asrRequestCount = std::max(1, found->asrRequestCount);
    found->asrDuration = found->asrStartAt ? std::max(0.0, now - *found->asrStartAt)
                                           : std::max(0.0, now - found->startAt - recordingDuration);
}

void DictationAnalytics::markASRFinished(const std::optional<QString> &requestID, double at)
{
    if (!requestID)
        return;
    const auto found = m_coordinator.state().dictationMetrics.find(*requestID);
    if (found == m_coordinator.state().dictationMetrics.end() || found->asrDuration != 0 || !found->asrStartAt)
        return;
    found->asrDuration = std::max(0.0, at - *found->asrStartAt);
    found->asrRequestCount = std::max(1, found->asrRequestCount);
}

std::optional<DictationMetrics> DictationAnalytics::takeDictationMetrics(const QString &requestID)
{
    const auto found = m_coordinator.state().dictationMetrics.find(requestID);
    if (found == m_coordinator.state().dictationMetrics.end())
        return std::nullopt;
    DictationMetrics metrics = *found;
    m_coordinator.state().dictationMetrics.erase(found);
    return metrics;
}

void DictationAnalytics::trackEndASR(const QString &requestID, bool isSuccess, const std::optional<DictationMetrics> &metrics,
                                     const std::optional<QString> &error)
{
    QHash<QString, EndASRAnalyticsContext> &pending = m_coordinator.state().pendingEndASR;
    const auto found = pending.find(requestID);
    if (found == pending.end())
        return;
    const EndASRAnalyticsContext context = *found;
    pending.erase(found);
    if (context.isOnboarding)
        return;

    UsageAnalyticsEvent::EndASR values;
    values.requestID = context.requestID;
    values.terminationType = context.terminationType;
    values.startTimeMs = context.startTimeMs;
    values.endTimeMs = context.endTimeMs;
    values.durationMs = context.durationMs;
    values.sessionID = context.sessionID;
    values.isFocused = context.isFocused;
    values.isSuccess = isSuccess;
    values.recordingDurationMs = context.recordingDurationMs;
    if (!values.recordingDurationMs && metrics)
        values.recordingDurationMs = positiveMilliseconds(metrics->recordingDuration);
    if (metrics) {
        values.injectDurationMs = positiveMilliseconds(metrics->injectDuration);
        values.processDurationMs = processDurationMs(*metrics);
    }
    if (!isSuccess)
        values.failedReason = error;
    m_coordinator.environment().analytics.track(UsageAnalyticsEvent::endASR(values));
}

void DictationAnalytics::updateEndASRRecordingDuration(const QString &requestID, std::optional<qint64> recordingDurationMs)
{
    const auto found = m_coordinator.state().pendingEndASR.find(requestID);
    if (found != m_coordinator.state().pendingEndASR.end())
        found->recordingDurationMs = recordingDurationMs;
}

QString DictationAnalytics::analyticsTerminationType(const std::optional<QString> &reason)
{
    const QString user = QStringLiteral("user");
    if (!reason)
        return user;
    const bool timedOut = reason->contains(QStringLiteral("超时")) || reason->toLower().contains(QStringLiteral("timeout"))
        || (reason->contains(QStringLiteral("自动")) && reason->contains(QStringLiteral("终止")));
    return timedOut ? QStringLiteral("auto-timeout") : user;
}

void DictationAnalytics::trackDictationAPM(const QString &subEvent, const QString &requestID,
                                           const std::optional<QString> &sessionID, const std::optional<QString> &error,
                                           const QMap<QString, QString> &extra)
{
    DictationEnvironment &environment = m_coordinator.environment();
    QMap<QString, QString> parameters{
        {QStringLiteral("sub_event"), subEvent},
        {QStringLiteral("request_id"), requestID},
        {QStringLiteral("network_mode"), rawValue(environment.networkSelector.currentMode())},
        {QStringLiteral("network_status"), environment.connectivity.statusDescription()},
    };
    if (sessionID && !sessionID->isEmpty())
        parameters.insert(QStringLiteral("session_id"), *sessionID);
    if (const QString trimmed = error.value_or(QString()).trimmed(); !trimmed.isEmpty())
        parameters.insert(QStringLiteral("error"), trimmed.left(apmValueLimit));
    for (auto entry = extra.cbegin(); entry != extra.cend(); ++entry) {
        if (!entry.value().isEmpty())
            parameters.insert(entry.key(), entry.value().left(apmValueLimit));
    }
    environment.analytics.track(UsageAnalyticsEvent::apmTracking(parameters));
}

void DictationAnalytics::trackDeliveredDictation(const QString &requestID, const std::optional<QString> &targetApp)
{
    const std::optional<DictationMetrics> metrics = takeDictationMetrics(requestID);
    if (metrics) {
        UsageAnalyticsEvent::DictationPipelineComplete values;
        values.requestID = requestID;
        values.totalDurationMs = (m_coordinator.now() - metrics->startAt) * 1000;
        values.recordingDurationMs = metrics->recordingDuration * 1000;
        values.asrDurationMs = metrics->asrDuration * 1000;
        values.asrRequestCount = metrics->asrRequestCount;
        values.remotePolishDurationMs = metrics->remotePolishDuration * 1000;
        values.remotePolishApplied = metrics->remotePolishApplied;
        values.injectDurationMs = metrics->injectDuration * 1000;
        values.targetApp = targetApp;
        m_coordinator.environment().analytics.track(UsageAnalyticsEvent::dictationPipelineComplete(values));
    }
    trackEndASR(requestID, true, metrics, std::nullopt);
}
