#pragma once

#include "meeting/MeetingChatSession.h"

#include <QString>

#include <optional>

// What the coordinator keeps of a finished meeting.
struct MeetingArtifactsSnapshot
{
    std::optional<QString> transcriptPath;
    std::optional<QString> summaryPath;
    std::optional<QString> notesPath;
    std::optional<QString> summaryText;
    std::optional<QString> notesText;
    QString finalText;
    QString appName;
    QString windowTitle;
    std::optional<QString> localFilePath;
    std::optional<MeetingChatSession> chatSession;
};
