#pragma once

#include <QString>

// The line a failed transcription shows in place of its text, inviting a retry.
namespace historyretryhint {

// Whether a failure text says the network was the problem: one of the known network messages,
// or a text naming a network failure, in either language, ignoring case and surrounding blanks.
bool isNetworkErrorText(const QString &text);
// The localised hint for a failed record with this text.
QString retryHintText(const QString &messageText);

} // namespace historyretryhint
