#pragma once

#include "platform/ProcessSessionFacts.h"

#include <QHash>

// Process and session facts as a test sets them.
class FakeProcessSessionFacts final : public ProcessSessionFacts
{
public:
    QStringList arguments() override { return processArguments; }
    std::optional<QString> environmentVariable(const QString &name) override
    {
        const auto found = environment.constFind(name);
        return found == environment.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    qint32 parentProcessID() override { return parentPID; }
    std::optional<QString> processName(qint32 pid) override
    {
        const auto found = processNames.constFind(pid);
        return found == processNames.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    std::optional<double> bootTimeSince1970() override { return bootTime; }
    std::optional<quint32> loginSessionID() override { return sessionID; }
    double systemUptime() override { return uptime; }

    QStringList processArguments{QStringLiteral("/usr/bin/vendral")};
    QHash<QString, QString> environment;
    qint32 parentPID = 1;
    QHash<qint32, QString> processNames;
    std::optional<double> bootTime = 1'700'000'000.0;
    std::optional<quint32> sessionID = 3;
    double uptime = 120.0;
};
