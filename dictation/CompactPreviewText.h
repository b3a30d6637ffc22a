#pragma once

#include <QString>

#include <optional>

// Preview limit, in characters, used for result toasts and trace lines.
inline constexpr qsizetype compactPreviewLimit = 80;

// The text on one line: runs of white space and line breaks become single spaces, and a text
// longer than `limit` characters (grapheme clusters) is cut to them followed by "…". Absent when
// nothing but white space is left.
std::optional<QString> compactPreviewText(const QString &text, qsizetype limit);
