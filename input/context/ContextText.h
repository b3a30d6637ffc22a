#pragma once

#include <QString>

#include <optional>

// The text rules shared by the readers of a dictation's context.

// Absent stays absent; otherwise white space and line breaks go at both ends, and an empty result
// becomes absent.
std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text);

// The number of characters as the user sees them (grapheme clusters); 0 for absent.
qsizetype characterCount(const std::optional<QString> &text);
// The same number as log lines write it.
QString characterCountText(const std::optional<QString> &text);
