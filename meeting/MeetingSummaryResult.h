#pragma once

#include <QString>

#include <optional>

// A summary the service generated for a meeting: its text and, when the service stored it, the
// object path of the stored summary (text only; nothing opens it).
struct MeetingSummaryResult
{
    QString text;
    std::optional<QString> filePath;

    friend bool operator==(const MeetingSummaryResult &, const MeetingSummaryResult &) = default;
};
