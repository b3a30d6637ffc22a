#pragma once

#include "core/HotwordEntry.h"

#include <QList>

// The hot-word dictionary's sync with the server. So far only its normalisation of word lists.
class UserPreferenceCoordinator
{
public:
    static constexpr int maxHotwordLength = 500; // characters
    static constexpr int maxHotwordCount = 64;

    // Trims each word of white space and line breaks; drops blank and overlong words; rebuilds
    // each entry without server id and update time (keeping isAuto); drops later duplicates,
    // compared without case and diacritics; keeps the first 64.
    static QList<HotwordEntry> normalizedHotwordEntries(const QList<HotwordEntry> &entries);

    // The form in which two words count as the same: diacritics removed, case folded.
    static QString foldedForComparison(const QString &text);
};
