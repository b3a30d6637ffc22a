#pragma once

#include <QString>

#include <optional>

class Pasteboard;

// Reading text from the pasteboard for a dictation's context.
namespace PasteboardText {

// The MIME type under which plain text is written.
inline const QString plainTextType = QStringLiteral("text/plain");

// The first item's text, untrimmed, under the first text type that holds a non-empty string;
// absent when none does.
std::optional<QString> read(const Pasteboard &pasteboard);

// Whether an item is marked as a secret by the application that wrote it (a password manager's
// copy), which must never be read into the context.
bool isConcealed(const Pasteboard &pasteboard);

} // namespace PasteboardText
