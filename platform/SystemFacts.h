#pragma once

#include <QString>

#include <optional>

// What the program tells the recogniser about the machine it runs on. Every call reads afresh.
class SystemFacts
{
public:
    struct OperatingSystemVersion
    {
        int major = 0;
        int minor = 0;
        int patch = 0;

        friend bool operator==(const OperatingSystemVersion &, const OperatingSystemVersion &) = default;
    };

    virtual ~SystemFacts() = default;

    // The operating system's name as it calls itself ("Ubuntu").
    virtual QString operatingSystemName() = 0;
    // Its release as numbers; a number the system does not give is 0.
    virtual OperatingSystemVersion operatingSystemVersion() = 0;
    // Its own human-readable version text ("Ubuntu 24.04.1 LTS").
    virtual QString operatingSystemVersionString() = 0;
    // The hardware model's name, absent when the machine does not say.
    virtual std::optional<QString> hardwareModel() = 0;
    // The machine architecture ("x86_64"), absent when unknown.
    virtual std::optional<QString> machineArchitecture() = 0;
    // The user's current locale ("en_US").
    virtual QString localeIdentifier() = 0;
};
