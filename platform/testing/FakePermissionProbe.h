#pragma once

#include "platform/PermissionProbe.h"

// Permissions as a test sets them.
class FakePermissionProbe final : public PermissionProbe
{
public:
    bool accessibilityTrusted() override { return accessibility; }
    MicrophoneAuthorization microphoneAuthorization() override { return microphone; }

    bool accessibility = true;
    MicrophoneAuthorization microphone = MicrophoneAuthorization::Authorized;
};
