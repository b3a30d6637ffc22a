#pragma once

#include <QString>

#include <optional>

// The microphone a level test measures.
struct MicTestTarget
{
    bool hasAvailableDevices = false;
    QString deviceName;
    QString micType; // "manual" when chosen by hand, "auto" otherwise
    std::optional<QString> inputUID;

    friend bool operator==(const MicTestTarget &, const MicTestTarget &) = default;
};
