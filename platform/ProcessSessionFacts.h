#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program knows about how it was started and the login session it runs in. Every call
// reads afresh; a fact the system does not give is absent.
class ProcessSessionFacts
{
public:
    virtual ~ProcessSessionFacts() = default;

    // The program's own arguments, the program path first.
    virtual QStringList arguments() = 0;
    // The value of an environment variable of the program; absent when it is not set.
    virtual std::optional<QString> environmentVariable(const QString &name) = 0;
    // The process id of the program's parent.
    virtual qint32 parentProcessID() = 0;
    // The file name of a process's executable ("systemd"); absent for pids below 2 and for a
    // process whose executable cannot be read.
    virtual std::optional<QString> processName(qint32 pid) = 0;
    // When the machine booted, in seconds since 1970; absent when unknown.
    virtual std::optional<double> bootTimeSince1970() = 0;
    // The login session the program belongs to as a number other than 0; absent outside a session.
    virtual std::optional<quint32> loginSessionID() = 0;
    // Seconds since the machine booted.
    virtual double systemUptime() = 0;
};
