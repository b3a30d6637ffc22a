#include "dictation/DeviceSwitch.h"

#include "dictation/RodaCoordinator.h"

DeviceSwitch::DeviceSwitch(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void DeviceSwitch::handleAppInputSourceChanged(const AudioInputDeviceManager::AppInputSourceChangedPayload & /*payload*/) {}

void DeviceSwitch::handleDeviceSwitchBegin(std::optional<QString> /*deviceName*/, std::optional<RecordedClip> /*preservedClip*/)
{
}

void DeviceSwitch::handleDeviceSwitchCompleted() {}

void DeviceSwitch::settleDeviceSwitchPendingRequest() {}

void DeviceSwitch::startRecordingSessionAfterDeviceSwitch() {}
