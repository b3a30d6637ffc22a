#pragma once

#include "platform/PermissionProbe.h"

// Accessibility counts as granted when the X server offers XTest (synthetic input) and XInput2
// (listening to keys); the microphone when the default input device can be opened.
class LinuxPermissionProbe final : public PermissionProbe
{
public:
    bool accessibilityTrusted() override;
    MicrophoneAuthorization microphoneAuthorization() override;
};
