#pragma once

#include "platform/KeyboardInputSources.h"

#include <QStringList>

// The session's keyboard layouts as the groups of the X keyboard extension: a source is a group's
// index with the group's name in the keymap (say "English (US)") as its identifier. Each call
// opens its own connection to the display named by DISPLAY.
class X11KeyboardInputSources final : public KeyboardInputSources
{
public:
    // No X server with the keyboard extension could be reached.
    static constexpr qint32 noDisplayStatus = -1;
    // The keymap has no such group (by name when the source has one, else by index).
    static constexpr qint32 noSuchSourceStatus = -2;
    // The server did not switch to the group.
    static constexpr qint32 notSelectedStatus = -3;

    std::optional<KeyboardInputSource> currentSource() override;
    // Locks the group named by the source's identifier, or the group at its index when it has no
    // identifier: the layouts may have changed since the source was read.
    qint32 select(const KeyboardInputSource &source) override;

    // The group that `source` stands for among the groups named `groupNames` (one per group, empty
    // where a group has no name); absent when there is none.
    static std::optional<qint32> groupOf(const KeyboardInputSource &source, const QStringList &groupNames);
};
