#include "dictation/ReleaseLatency.h"

#include "core/DebugTracer.h"
#include "dictation/RodaCoordinator.h"

ReleaseLatency::ReleaseLatency(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void ReleaseLatency::logReleaseLatency(const QString &requestID, std::optional<double> releaseTimestamp, bool success,
                                       const QString &reason)
{
    if (!releaseTimestamp)
        return;
    const QString seconds = QString::number(m_coordinator.now() - *releaseTimestamp, 'f', 2);
    DictationEnvironment &environment = m_coordinator.environment();
    environment.tracer.log(requestID, QStringLiteral("dictation"),
                           success ? QStringLiteral("latency.releaseToResult") : QStringLiteral("latency.releaseToFailure"),
                           success ? DebugTracer::Level::Info : DebugTracer::Level::Warning,
                           QStringLiteral("从松手到") + reason + QStringLiteral("耗时 ") + seconds + QStringLiteral(" 秒"));
    environment.logger.info(QStringLiteral("[Dictation] release -> ") + reason + QStringLiteral(" latency ") + seconds
                            + QStringLiteral("s request=") + requestID);
}
