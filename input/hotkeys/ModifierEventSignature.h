#pragma once

#include <QtGlobal>

// What identifies one flags-changed event of a modifier key, so that the same event seen twice
// (by two monitors, or repeated by the session) is handled once.
struct ModifierEventSignature
{
    // Seconds since the system started.
    double timestamp = 0;
    quint16 keyCode = 0;
    // The four modifier bits of the event's flags.
    quint32 flags = 0;
};
