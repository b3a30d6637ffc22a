#pragma once

// Reads the two permissions the application needs, without ever prompting the user.
class PermissionProbe
{
public:
    enum class MicrophoneAuthorization {
        NotDetermined, // no input device to try
        Authorized,
        Denied, // an input device exists but cannot be opened
    };

    virtual ~PermissionProbe() = default;

    // Whether the application may watch keys and post synthetic input in the session.
    virtual bool accessibilityTrusted() = 0;
    virtual MicrophoneAuthorization microphoneAuthorization() = 0;
};
