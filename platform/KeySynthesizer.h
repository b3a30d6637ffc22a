#pragma once

#include <QStringView>

// Key events posted into the session as if typed, for pasting and copying in other applications
// and for typing text where pasting fails. Main thread. Each call posts at once; the pauses
// between events are the caller's.
class KeySynthesizer
{
public:
    enum class Key {
        Control,
        Shift,
        C,
        V
    };

    virtual ~KeySynthesizer() = default;

    // Whether events can be posted at all (a display that accepts synthetic input).
    virtual bool isAvailable() = 0;
    // Posts the key going down or up; false when the event could not be made or posted.
    virtual bool postKey(Key key, bool down) = 0;
    // Types the text as one key press whose symbols are the text's characters; false when the
    // events could not be made or posted.
    virtual bool typeText(QStringView text) = 0;
    // Whether a modifier key (Shift, Control, Alt, Super and the like) is down now; the Caps Lock
    // and Num Lock states are no held keys.
    virtual bool isModifierHeld() = 0;
    // Posts every modifier key that is down as going up, so that what is posted next arrives
    // without it; false when an event could not be posted. The keys are not pressed again after:
    // a synthetic press of the dictation key would start a dictation.
    virtual bool releaseHeldModifiers() = 0;
};
