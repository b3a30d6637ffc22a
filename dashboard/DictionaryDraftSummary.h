#pragma once

#include <QStringList>

// A dictionary draft as the page reads it: one word per line, against the account's limits.
struct DictionaryDraftSummary
{
    QStringList rawLines;           // split at every line break, untrimmed, empty lines included
    QStringList validTerms;         // the trimmed lines that are not empty, in order, repeats kept
    qint64 usedCount = 0;           // hot words the account already has
    qint64 maxCount = 0;            // hot words the account may have
    qint64 maxSingleTermLength = 0; // in characters as the user sees them

    DictionaryDraftSummary() = default;
    // Every line break ends a line, so CR LF leaves an empty line between the two and a draft that
    // ends with a line break an empty last line; the empty draft is one empty line.
    DictionaryDraftSummary(const QString &draftText, qint64 usedCount, qint64 maxCount, qint64 maxSingleTermLength);

    // Some term is longer than maxSingleTermLength.
    bool hasOverlongTerm() const;
    // What the account would have once the draft is saved.
    qint64 projectedTotal() const { return usedCount + validTerms.size(); }

    friend bool operator==(const DictionaryDraftSummary &, const DictionaryDraftSummary &) = default;
};
