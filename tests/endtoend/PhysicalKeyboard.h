#pragma once

#include <QList>
#include <QtGlobal>

struct _XDisplay;

// Presses keys as the user's own keyboard does: through XTest, but posted as events of the X
// server's keyboard device rather than of XTest's own device, whose events the program takes
// for keys typed by a program. On a connection of its own; every key still held is released
// when it is destroyed, so that a failing case leaves the shared server as it found it.
class PhysicalKeyboard
{
public:
    PhysicalKeyboard();
    ~PhysicalKeyboard();
    PhysicalKeyboard(const PhysicalKeyboard &) = delete;
    PhysicalKeyboard &operator=(const PhysicalKeyboard &) = delete;

    // Whether the server has XTest and a keyboard device other than XTest's.
    bool isValid() const { return m_device != nullptr; }

    void press(unsigned long keysym);
    void release(unsigned long keysym);

private:
    void post(quint8 keyCode, bool press);

    _XDisplay *m_display;
    // The device as XOpenDevice gives it (an XDevice, whose header does not mix with Qt's).
    void *m_device = nullptr;
    QList<quint8> m_held;
};
