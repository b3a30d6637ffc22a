#pragma once

#include "core/HotwordEntry.h"

#include <QList>

// The hot-word dictionary's sync with the server. So far only its normalisation of word lists.
class UserPreferenceCoordinator
{
public:
    static constexpr int maxHotwordLength = 500; // characters as the user sees them
    // The service keeps at most this many hot words per user; a longer list cannot be saved.
    static constexpr int maxHotwordCount = 500;

    // Trims each word of white space and line breaks; drops blank and overlong words; rebuilds
    // each entry without server id and update time (keeping isAuto); drops later forms of a word
    // already seen (same hotwordKey); of more than maxHotwordCount words keeps the last ones.
    static QList<HotwordEntry> normalizedHotwordEntries(const QList<HotwordEntry> &entries);

    // What makes two texts one hot word: trimmed, diacritics removed, case folded.
    static QString hotwordKey(const QString &text);
};
