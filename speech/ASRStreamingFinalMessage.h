#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A final result of a streaming recognition, as the session hands it to its owner. On delivery
// the session id is always the session's own and the transcript is never empty.
struct ASRStreamingFinalMessage
{
    QString sessionID;
    // Exactly as the server sent it, blanks included.
    QString transcript;
    std::optional<QString> audioURL;
    std::optional<QJsonObject> polish;
    std::optional<QJsonObject> task;
    // The server's timing figures, passed on unread.
    std::optional<QJsonObject> profiling;
    // The whole message payload.
    std::optional<QJsonObject> rawPayload;

    friend bool operator==(const ASRStreamingFinalMessage &, const ASRStreamingFinalMessage &) = default;
};
