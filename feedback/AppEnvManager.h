#pragma once

#include <QList>
#include <QMap>
#include <QString>

// Whether more than one copy of the application runs, as a feedback report tells it.
struct InstanceDiagnostics
{
    qint32 processID = 0;
    qint64 instanceCount = 1;   // at least 1
    QList<qint32> instancePIDs; // ascending
    QString bundleIdentifier;   // empty when the program has none

    friend bool operator==(const InstanceDiagnostics &, const InstanceDiagnostics &) = default;
};

// The running-copy facts added to the extra fields of every report. Use from any thread.
class AppEnvManager
{
public:
    // This process and the running copies of the program; never fails.
    static InstanceDiagnostics currentInstanceDiagnostics();
    // The facts from what the system listed: without a bundle identifier, or when the list is
    // empty, this process counts as the only copy.
    static InstanceDiagnostics instanceDiagnostics(qint32 processID, const QString &bundleIdentifier,
                                                   const QList<qint32> &runningPIDs);
    // "process_id", "instance_count", "instance_pids" (joined with ","), "has_multiple_instances"
    // ("true"/"false") and, with a bundle identifier, "bundle_id".
    static QMap<QString, QString> instanceDiagnosticsFields(const InstanceDiagnostics &diagnostics);
};
