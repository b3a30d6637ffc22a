#include "platform/linux/LinuxPermissionProbe.h"

#include "platform/linux/PulseAudioInputCheck.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

bool LinuxPermissionProbe::accessibilityTrusted()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    const bool xtest = XQueryExtension(display, "XTEST", &opcode, &event, &error);
    bool xinput2 = false;
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        int major = 2;
        int minor = 0;
        xinput2 = XIQueryVersion(display, &major, &minor) == Success && major >= 2;
    }
    XCloseDisplay(display);
    return xtest && xinput2;
}

PermissionProbe::MicrophoneAuthorization LinuxPermissionProbe::microphoneAuthorization()
{
    return checkPulseAudioInput(microphoneCheckLimit);
}
