#pragma once

#include <QList>
#include <QStringView>

#include <chrono>

// Key events posted into the session as if typed, for pasting and copying in other applications
// and for typing text where pasting fails. Main thread.
class KeySynthesizer
{
public:
    enum class Key {
        Control,
        Shift,
        V,
        Insert
    };

    // A key going down or up, `after` the event before it in the same call (the first one: after
    // the call).
    struct Event
    {
        Key key;
        bool down;
        std::chrono::milliseconds after{0};
        friend bool operator==(const Event &, const Event &) = default;
    };

    virtual ~KeySynthesizer() = default;

    // Whether events can be posted at all (a display that accepts synthetic input).
    virtual bool isAvailable() = 0;
    // Hands the events to the display server, which posts them in order, each its `after` past the
    // one before, whatever this program does meanwhile, and returns at once: the last is posted
    // their total spacing later. A key is down for exactly as long as the events say, however late
    // this program runs: one held on past the keyboard's repeat delay would be pressed again and
    // again. So the tap of a key that repeats is posted whole, in one call. False, with
    // nothing posted, when a key has no key code on this keyboard.
    virtual bool postKeys(const QList<Event> &events) = 0;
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
