#include "platform/linux/ProcProcessSessionFacts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

// The kernel's value for "no audit session".
constexpr quint32 unsetAuditSession = 0xFFFFFFFFu;

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    // Files in /proc report a size of 0, so they are read to their end rather than by size.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::optional<QString> fileNameOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// FNV-1a, so that a session id that is not a number still maps to the same number every run.
quint32 stableHash(const QByteArray &text)
{
    quint32 hash = 2166136261u;
    for (const char c : text) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

QStringList ProcProcessSessionFacts::arguments()
{
    QStringList result;
    const QList<QByteArray> parts = readProcFile(QStringLiteral("/proc/self/cmdline")).split('\0');
    // The command line ends with a NUL, which leaves one empty piece at the end.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        result.append(QString::fromLocal8Bit(parts.at(i)));
    return result;
}

std::optional<QString> ProcProcessSessionFacts::environmentVariable(const QString &name)
{
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

qint32 ProcProcessSessionFacts::parentProcessID()
{
    return qint32(getppid());
}

std::optional<QString> ProcProcessSessionFacts::processName(qint32 pid)
{
    if (pid < 2)
        return std::nullopt;
    const QString processFolder = QStringLiteral("/proc/%1").arg(pid);
    const QString executable = QFile::symLinkTarget(processFolder + QStringLiteral("/exe"));
    if (!executable.isEmpty())
        return fileNameOf(executable);
    // Another user's process: its executable link is closed, its command line is not.
    const QByteArray commandLine = readProcFile(processFolder + QStringLiteral("/cmdline"));
    const QByteArray program = commandLine.left(commandLine.indexOf('\0'));
    if (program.isEmpty())
        return std::nullopt;
    return fileNameOf(QString::fromLocal8Bit(program));
}

std::optional<double> ProcProcessSessionFacts::bootTimeSince1970()
{
    return parseBootTime(readProcFile(QStringLiteral("/proc/stat")));
}

std::optional<quint32> ProcProcessSessionFacts::loginSessionID()
{
    if (const std::optional<quint32> logind = sessionNumber(qgetenv("XDG_SESSION_ID")))
        return logind;
    bool ok = false;
    const quint32 audit = readProcFile(QStringLiteral("/proc/self/sessionid")).trimmed().toUInt(&ok);
    if (!ok || audit == 0 || audit == unsetAuditSession)
        return std::nullopt;
    return audit;
}

double ProcProcessSessionFacts::systemUptime()
{
    const QByteArray contents = readProcFile(QStringLiteral("/proc/uptime"));
    return contents.left(contents.indexOf(' ')).toDouble();
}

std::optional<double> ProcProcessSessionFacts::parseBootTime(const QByteArray &procStat)
{
    for (const QByteArray &line : procStat.split('\n')) {
        if (!line.startsWith("btime "))
            continue;
        bool ok = false;
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        return ok && seconds >= 1 ? std::optional<double>(double(seconds)) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<quint32> ProcProcessSessionFacts::sessionNumber(const QByteArray &sessionID)
{
    const QByteArray text = sessionID.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint32 number = text.toUInt(&ok);
    // A named session whose number would be 0 takes 1, since 0 means "no session".
    if (!ok)
        return std::max(stableHash(text), 1u);
    return number == 0 ? std::nullopt : std::optional<quint32>(number);
}
