#include "tests/endtoend/PhysicalKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace {

// The first slave keyboard that is not XTest's (under Xvfb, "Xvfb keyboard"); -1 when none.
int deviceKeyboardOf(Display *display)
{
    int count = 0;
    XIDeviceInfo *devices = XIQueryDevice(display, XIAllDevices, &count);
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
        if (devices[i].use == XISlaveKeyboard && !std::strstr(devices[i].name, "XTEST"))
            found = devices[i].deviceid;
    }
    if (devices)
        XIFreeDeviceInfo(devices);
    return found;
}

} // namespace

PhysicalKeyboard::PhysicalKeyboard()
    : m_display(XOpenDisplay(nullptr))
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!m_display || !XTestQueryExtension(m_display, &event, &error, &major, &minor))
        return;
    int xiMajor = 2;
    int xiMinor = 0;
    if (XIQueryVersion(m_display, &xiMajor, &xiMinor) != Success)
        return;
    if (const int device = deviceKeyboardOf(m_display); device >= 0)
        m_device = XOpenDevice(m_display, XID(device));
}

PhysicalKeyboard::~PhysicalKeyboard()
{
    if (!m_display)
        return;
    for (const quint8 keyCode : QList<quint8>(m_held))
        post(keyCode, false);
    if (m_device)
        XCloseDevice(m_display, static_cast<XDevice *>(m_device));
    XCloseDisplay(m_display);
}

void PhysicalKeyboard::press(unsigned long keysym)
{
    const auto keyCode = quint8(XKeysymToKeycode(m_display, keysym));
    post(keyCode, true);
    m_held.append(keyCode);
}

void PhysicalKeyboard::release(unsigned long keysym)
{
    const auto keyCode = quint8(XKeysymToKeycode(m_display, keysym));
    post(keyCode, false);
    m_held.removeAll(keyCode);
}

void PhysicalKeyboard::post(quint8 keyCode, bool press)
{
    XTestFakeDeviceKeyEvent(m_display, static_cast<XDevice *>(m_device), keyCode, press ? True : False, nullptr, 0, CurrentTime);
    XSync(m_display, False);
}
