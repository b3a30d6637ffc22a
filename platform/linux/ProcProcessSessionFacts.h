#pragma once

#include "platform/ProcessSessionFacts.h"

#include <QByteArray>

// Process and session facts of a Linux machine, read from /proc: the arguments from
// /proc/self/cmdline, a process's executable from /proc/<pid>/exe (its command line when the link
// cannot be read), the boot time from the "btime" line of /proc/stat and the uptime from
// /proc/uptime. The login session is logind's (XDG_SESSION_ID), else the kernel's audit session
// (/proc/self/sessionid).
class ProcProcessSessionFacts final : public ProcessSessionFacts
{
public:
    QStringList arguments() override;
    std::optional<QString> environmentVariable(const QString &name) override;
    qint32 parentProcessID() override;
    std::optional<QString> processName(qint32 pid) override;
    std::optional<double> bootTimeSince1970() override;
    std::optional<quint32> loginSessionID() override;
    double systemUptime() override;

    // The "btime" value of /proc/stat contents; absent when missing or below 1.
    static std::optional<double> parseBootTime(const QByteArray &procStat);
    // A session id as logind gives it: a decimal number as it is, any other text ("c2") as a
    // stable number made from it; absent for an empty text or 0.
    static std::optional<quint32> sessionNumber(const QByteArray &sessionID);
};
