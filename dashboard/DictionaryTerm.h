#pragma once

#include <QString>

struct HotwordReplacement;

// One word of the dictionary as the dashboard lists it.
struct DictionaryTerm
{
    enum class Source {
        automatic,
        manual,
    };

    QString id; // the server id, else the local id in upper-case text form
    QString text;
    Source source = Source::manual;
    // The id is the server's: only then can the word be changed or deleted on the server.
    bool isSynced = false;

    bool operator==(const DictionaryTerm &other) const = default;

    // The text is the trimmed replacement, or the trimmed original when that is blank.
    static DictionaryTerm fromReplacement(const HotwordReplacement &replacement);
};
