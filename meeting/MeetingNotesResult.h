#pragma once

#include <QString>

#include <optional>

// Notes the service generated for a meeting: their text and, when the service stored them, the
// object path of the stored notes (text only; nothing opens it).
struct MeetingNotesResult
{
    QString text;
    std::optional<QString> filePath;

    friend bool operator==(const MeetingNotesResult &, const MeetingNotesResult &) = default;
};
