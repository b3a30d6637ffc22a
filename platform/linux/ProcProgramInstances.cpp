#include "platform/ProgramInstances.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ProgramInstances {

QList<qint32> runningCopiesOfThisProgram()
{
    const QString ownExecutable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (ownExecutable.isEmpty())
        return {};
    QList<qint32> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint32 pid = entry.toInt(&isNumber);
        // Processes of other users cannot be inspected and give an empty target.
        if (isNumber && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget() == ownExecutable)
            pids.append(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

} // namespace ProgramInstances
