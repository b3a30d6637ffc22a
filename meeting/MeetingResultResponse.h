#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The service's stored result of one meeting session, as the results call returns it. Every
// field is optional: a missing or null member gives none. Read from the members in camel case,
// which is what the request's snake-case key decoding makes of "final_text" and the like; a
// member the service already wrote in camel case reads the same. Paths are object paths on the
// service, carried as text only.
struct MeetingResultResponse
{
    std::optional<QString> sessionId;
    std::optional<QString> status; // "processing", "failed", ... as the service sends it
    std::optional<QString> finalText;
    std::optional<QString> transcriptPath;
    std::optional<QString> audioPath;
    std::optional<QString> summaryText;
    std::optional<QString> summaryPath;
    std::optional<QString> notesText;
    std::optional<QString> notesPath;
    std::optional<double> durationSeconds;
    std::optional<double> ingestedSeconds;
    std::optional<QString> updatedAt;
    std::optional<QString> error;

    // Throws OrvJSONCodingError for a value that is no object or a member of the wrong type.
    static MeetingResultResponse fromJson(const QJsonValue &json);
    friend bool operator==(const MeetingResultResponse &, const MeetingResultResponse &) = default;
};
