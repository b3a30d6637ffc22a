#pragma once

#include "audio/AudioTransportType.h"
#include "platform/AudioDeviceSystem.h"

#include <QHashFunctions>
#include <QString>

// One input device the user may choose. The UID is its identity: two records of the same UID
// are equal whatever else they hold.
struct AudioInputDeviceInfo
{
    AudioDeviceSystem::DeviceID id = 0;
    QString uid;
    QString name;
    bool isDefault = false;
    AudioTransportType transportType = AudioTransportType::unknown;

    friend bool operator==(const AudioInputDeviceInfo &a, const AudioInputDeviceInfo &b) { return a.uid == b.uid; }
};

inline size_t qHash(const AudioInputDeviceInfo &info, size_t seed = 0)
{
    return qHash(info.uid, seed);
}
