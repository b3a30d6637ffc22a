#pragma once

#include "platform/Pasteboard.h"

#include <QString>

#include <optional>

// The text in what a pasteboard held.
namespace PasteboardText {

// The MIME type under which plain text is kept, as UTF-8.
inline const QString plainTextType = QStringLiteral("text/plain");
// The type whose data "secret" marks a password manager's copy.
inline const QString concealedType = QStringLiteral("x-kde-passwordManagerHint");

// The first item's plain text, untrimmed; absent when it has none or an empty one.
std::optional<QString> read(const Pasteboard::Content &content);

// Whether an item is marked as a secret by the application that wrote it (a password manager's
// copy), which must never be read into the context.
bool isConcealed(const Pasteboard::Content &content);

} // namespace PasteboardText
