#pragma once

#include "platform/PermissionProbe.h"

#include <chrono>

// Accessibility counts as granted when the X server offers XTest (synthetic input) and XInput2
// (listening to keys); the microphone when the sound server's default input can be opened.
class LinuxPermissionProbe final : public PermissionProbe
{
public:
    // The longest the microphone check waits for the sound server.
    static constexpr std::chrono::milliseconds microphoneCheckLimit{2000};

    bool accessibilityTrusted() override;
    MicrophoneAuthorization microphoneAuthorization() override;
};
