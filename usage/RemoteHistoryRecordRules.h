#pragma once

#include "services/TranscribeHistoryItem.h"

#include <QString>

#include <optional>

// What the dashboard reads out of one record of the service's history: the effective polishing
// outcome, the text to show and count, and the status worded for people. A candidate text counts
// when it is present and not blank; texts are given trimmed. The status text is localised (main
// thread); the others are pure.
namespace RemoteHistoryRecordRules {

std::optional<QString> effectivePolishStatus(const TranscribeHistoryItem &item);
std::optional<QString> effectivePolishError(const TranscribeHistoryItem &item);
// The polished text, or the raw transcript when polishing failed; the other one when the chosen
// one is missing.
std::optional<QString> preferredText(const TranscribeHistoryItem &item);
std::optional<QString> meetingPreviewText(const TranscribeHistoryItem &item);
QString remoteStatusText(const TranscribeHistoryItem &item);

} // namespace RemoteHistoryRecordRules
