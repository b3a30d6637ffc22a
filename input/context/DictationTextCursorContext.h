#pragma once

#include <QString>

#include <optional>

// The caret and selection of the focused text input, with the text on either side of them.
// Locations and lengths count UTF-16 code units from the start of the input's value. None of the
// texts is trimmed.
struct DictationTextCursorContext
{
    // True in every context read from a text input.
    bool hasTextInputFocus = false;
    qint64 selectionLocation = 0;
    // 0 for a caret without a selection.
    qint64 selectionLength = 0;
    // Absent when the length is 0.
    std::optional<QString> selectedText;
    // Up to 2000 code units ending where the selection starts, never splitting a character.
    std::optional<QString> cursorBeforeText;
    // Up to 2000 code units starting where the selection ends, never splitting a character.
    std::optional<QString> cursorAfterText;

    friend bool operator==(const DictationTextCursorContext &, const DictationTextCursorContext &) = default;
};
