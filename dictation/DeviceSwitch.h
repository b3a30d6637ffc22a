#pragma once

#include "audio/AudioInputDeviceManager.h"
#include "audio/RecordedClip.h"

#include <QString>
#include <optional>

class RodaCoordinator;

// A recording carried across a change of the input device.
class DeviceSwitch
{
public:
    explicit DeviceSwitch(RodaCoordinator &coordinator);

    void handleAppInputSourceChanged(const AudioInputDeviceManager::AppInputSourceChangedPayload &payload);
    void handleDeviceSwitchBegin(std::optional<QString> deviceName, std::optional<RecordedClip> preservedClip);
    void handleDeviceSwitchCompleted();
    void settleDeviceSwitchPendingRequest();
    void startRecordingSessionAfterDeviceSwitch();

private:
    RodaCoordinator &m_coordinator;
};
