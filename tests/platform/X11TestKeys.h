#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>
#include <utility>

struct _XDisplay;

// Another client of the X server named by DISPLAY, on a connection of its own (invalid only when
// DISPLAY is not set): it presses keys
// through XTest as the user would, grabs combinations and locks modifiers. Every key it still
// holds and every lock it set is released when it is destroyed, so that a failing test leaves
// the shared server as it found it.
class X11TestKeys
{
public:
    X11TestKeys();
    ~X11TestKeys();
    X11TestKeys(const X11TestKeys &) = delete;
    X11TestKeys &operator=(const X11TestKeys &) = delete;

    bool isValid() const { return m_display != nullptr; }
    _XDisplay *display() const { return m_display; }
    quint8 xKeyCodeOf(unsigned long keysym) const;

    void press(unsigned long keysym);
    void release(unsigned long keysym);

    // A passive grab of the key with exactly these X modifiers on the root window: the X error
    // code, 0 when the server granted it.
    int grab(unsigned long keysym, unsigned int modifiers);
    void ungrab(unsigned long keysym, unsigned int modifiers);

    // Locks or unlocks the X modifiers (Caps Lock's LockMask, Num Lock's mask).
    void lockModifiers(unsigned int modifiers, bool locked);
    unsigned int numLockMask() const;

    // The server's auto-repeat of held keys: the delay before the first repeat and the interval
    // between repeats, in milliseconds.
    void setAutoRepeat(unsigned int delay, unsigned int interval);
    // The server's clock in milliseconds, read with a round trip.
    unsigned long serverTime();

private:
    _XDisplay *m_display;
    QList<quint8> m_held;
    unsigned int m_locked = 0;
    std::optional<std::pair<unsigned int, unsigned int>> m_savedAutoRepeat;
    unsigned long m_clockWindow = 0;
};
