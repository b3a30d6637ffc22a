#pragma once

#include "platform/KeySynthesizer.h"

#include <QList>
#include <QString>

#include <functional>

// Records what would have been posted. A test makes it unavailable, makes posting fail, or reacts
// to each key (a copy that fills the pasteboard, say).
class RecordingKeySynthesizer final : public KeySynthesizer
{
public:
    struct Posted
    {
        Key key;
        bool down;
        friend bool operator==(const Posted &, const Posted &) = default;
    };

    bool isAvailable() override { return available; }
    bool postKey(Key key, bool down) override
    {
        if (!postsSucceed)
            return false;
        keys.append({key, down});
        if (onKey)
            onKey(key, down);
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
    QList<Posted> keys;
    QList<QString> typed;
    std::function<void(Key, bool)> onKey;
    // Whether the user holds a modifier; none while unset.
    std::function<bool()> modifierHeld;
    int modifierReleases = 0;
};
