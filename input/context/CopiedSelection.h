#pragma once

#include <QString>

#include <optional>

// What the copy made for one dictation found selected in its target, shared by that dictation's
// reads of the selection: a dictation copies at most once, and its later reads take this answer.
struct CopiedSelection
{
    // Whether the copy has been made, and in which application's process.
    bool made = false;
    qint32 application = 0;
    // The selected text it found; absent when the copy showed no selection.
    std::optional<QString> text;
};
