#pragma once

#include "platform/SystemFacts.h"

// System facts as a test sets them.
class FakeSystemFacts final : public SystemFacts
{
public:
    QString operatingSystemName() override { return name; }
    OperatingSystemVersion operatingSystemVersion() override { return version; }
    QString operatingSystemVersionString() override { return versionString; }
    std::optional<QString> hardwareModel() override { return model; }
    std::optional<QString> machineArchitecture() override { return machine; }
    QString localeIdentifier() override { return locale; }

    QString name = QStringLiteral("Debian GNU/Linux");
    OperatingSystemVersion version{12, 0, 0};
    QString versionString = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    std::optional<QString> model = QStringLiteral("ThinkPad X1 Carbon");
    std::optional<QString> machine = QStringLiteral("x86_64");
    QString locale = QStringLiteral("zh_CN");
};
