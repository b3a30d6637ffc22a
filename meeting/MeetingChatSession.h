#pragma once

#include <QString>

#include <optional>

// What a meeting chat is about: the meeting's application and window, its transcript (as a
// stored object path and as text), its summary and its notes.
struct MeetingChatSession
{
    QString appName;
    QString windowTitle;
    std::optional<QString> transcriptPath;
    std::optional<QString> transcriptText;
    std::optional<QString> summaryText;
    std::optional<QString> notesText;

    friend bool operator==(const MeetingChatSession &, const MeetingChatSession &) = default;
};
