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
};
