#pragma once

#include "platform/KeySynthesizer.h"

#include <QList>
#include <QString>

#include <functional>

// Records what would have been posted. As with the real one, a call's events have all been posted
// when it returns; their spacing is recorded rather than waited for. A failing call posts none, as
// the real one where a key has no key code. A test makes it unavailable, makes posting fail, or
// reacts to each key (a copy that fills the pasteboard, say).
class RecordingKeySynthesizer final : public KeySynthesizer
{
public:
    bool isAvailable() override { return available; }
    bool postKeys(const QList<Event> &events) override
    {
        if (!postsSucceed)
            return false;
        for (const Event &event : events) {
            keys.append(event);
            if (onKey)
                onKey(event.key, event.down);
        }
        return true;
    }
    bool typeText(QStringView text) override
    {
        if (!postsSucceed)
            return false;
        typed.append(text.toString());
        return true;
    }

    bool isModifierHeld() override { return modifierHeld && modifierHeld(); }
    bool releaseHeldModifiers() override
    {
        ++modifierReleases;
        modifierHeld = nullptr;
        return postsSucceed;
    }

    bool available = true;
    bool postsSucceed = true;
    QList<Event> keys;
    QList<QString> typed;
    std::function<void(Key, bool)> onKey;
    // Whether the user holds a modifier; none while unset.
    std::function<bool()> modifierHeld;
    int modifierReleases = 0;
};
