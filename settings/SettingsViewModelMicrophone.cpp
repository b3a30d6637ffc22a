#include "settings/SettingsViewModel.h"

#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioInputDevices.h"
#include "core/SettingsStore.h"

#include <algorithm>

void SettingsViewModel::selectInputDevice(const std::optional<QString> &uid)
{
    // A blank identifier asks for the empty one, not for the automatic choice.
    const std::optional<QString> requested = uid ? std::optional<QString>(uid->trimmed()) : std::nullopt;
    if (requested == m_selectedInputDeviceUID)
        return;
    const auto result = m_inputDeviceManager.applyManualSelection(requested, true);
    if (const auto *success = std::get_if<AudioInputDeviceManager::Success>(&result)) {
        assign(m_selectedInputDeviceUID, success->appliedUID, Property::SelectedInputDeviceUID);
        m_settingsStore.updateSelectedInputDeviceUID(success->appliedUID);
    } else if (std::holds_alternative<AudioInputDeviceManager::FailedFallbackToAuto>(result)) {
        assign(m_selectedInputDeviceUID, std::optional<QString>(), Property::SelectedInputDeviceUID);
        m_settingsStore.updateSelectedInputDeviceUID(std::nullopt);
    } else {
        // Announced although unchanged, so that a picker already showing the refused device
        // goes back.
        republish(Property::SelectedInputDeviceUID);
    }
}

void SettingsViewModel::refreshInputDevices()
{
    assign(m_availableInputDevices, ::availableInputDevices(m_inputDeviceManager.deviceSystem()),
           Property::AvailableInputDevices);
    if (!m_selectedInputDeviceUID)
        return;
    const QString selected = *m_selectedInputDeviceUID;
    const bool present = std::any_of(m_availableInputDevices.cbegin(), m_availableInputDevices.cend(),
                                     [&selected](const AudioInputDeviceInfo &device) { return device.uid == selected; });
    if (present)
        return;
    assign(m_selectedInputDeviceUID, std::optional<QString>(), Property::SelectedInputDeviceUID);
    m_settingsStore.updateSelectedInputDeviceUID(std::nullopt);
    m_inputDeviceManager.applyManualSelection(std::nullopt, false);
}
