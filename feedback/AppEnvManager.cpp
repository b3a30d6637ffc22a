#include "feedback/AppEnvManager.h"

#include "core/RodaLogger.h"
#include "platform/ProgramInstances.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

InstanceDiagnostics AppEnvManager::currentInstanceDiagnostics()
{
    // The program's identifier is the one its log lines carry.
    const QString bundleIdentifier = QString::fromLatin1(RodaLogger::subsystem);
    return instanceDiagnostics(qint32(QCoreApplication::applicationPid()), bundleIdentifier,
                               ProgramInstances::runningCopiesOfThisProgram());
}

InstanceDiagnostics AppEnvManager::instanceDiagnostics(qint32 processID, const QString &bundleIdentifier,
                                                       const QList<qint32> &runningPIDs)
{
    if (bundleIdentifier.isEmpty() || runningPIDs.isEmpty())
        return {processID, 1, {processID}, bundleIdentifier};
    QList<qint32> sorted = runningPIDs;
    std::sort(sorted.begin(), sorted.end());
    return {processID, sorted.size(), sorted, bundleIdentifier};
}

QMap<QString, QString> AppEnvManager::instanceDiagnosticsFields(const InstanceDiagnostics &diagnostics)
{
    QStringList pids;
    for (const qint32 pid : diagnostics.instancePIDs)
        pids.append(QString::number(pid));
    QMap<QString, QString> fields{
        {QStringLiteral("process_id"), QString::number(diagnostics.processID)},
        {QStringLiteral("instance_count"), QString::number(diagnostics.instanceCount)},
        {QStringLiteral("instance_pids"), pids.join(QLatin1Char(','))},
        {QStringLiteral("has_multiple_instances"),
         diagnostics.instanceCount > 1 ? QStringLiteral("true") : QStringLiteral("false")},
    };
    if (!diagnostics.bundleIdentifier.isEmpty())
        fields.insert(QStringLiteral("bundle_id"), diagnostics.bundleIdentifier);
    return fields;
}
