#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

enum class MeetingChatMessageRole {
    user,
    assistant,
};

// One message of a meeting chat.
struct MeetingChatMessage
{
    QUuid id;
    MeetingChatMessageRole role = MeetingChatMessageRole::user;
    QString text;
    QDateTime timestamp;

    friend bool operator==(const MeetingChatMessage &, const MeetingChatMessage &) = default;
};
