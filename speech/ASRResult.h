#pragma once

#include "speech/ASRResponsePayload.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// What every recognition returns: the transcript, and the outcome of the server-side polishing
// and of the server-side task when the server ran them.
struct ASRResult
{
    struct PolishResult
    {
        enum class Status {
            Completed,
            Failed,
            Skipped,
        };

        Status status = Status::Failed;
        std::optional<QString> text;
        std::optional<qint64> errorCode;
        std::optional<QString> errorMessage;
        std::optional<double> latencyMs;

        // "completed", "failed" or "skipped", matched exactly.
        static std::optional<Status> statusFromRawValue(const QString &rawValue);
        static QString rawValue(Status status);
        // From the "polish" object of a streaming final message: the text as sent, numbers read
        // leniently; no result without an object.
        static std::optional<PolishResult> fromPayload(const std::optional<QJsonObject> &payload);
        // From a decoded batch answer: the text trimmed, no latency; no result without an object.
        static std::optional<PolishResult> fromResponse(const std::optional<ASRResponsePayload::Polish> &response);

        friend bool operator==(const PolishResult &, const PolishResult &) = default;
    };

    struct TaskResult
    {
        enum class Status {
            Completed,
            Failed,
            Skipped,
        };

        Status status = Status::Failed;
        std::optional<QString> text;
        std::optional<qint64> errorCode;
        std::optional<QString> errorMessage;

        static std::optional<Status> statusFromRawValue(const QString &rawValue);
        static QString rawValue(Status status);
        // As PolishResult's, without latency.
        static std::optional<TaskResult> fromPayload(const std::optional<QJsonObject> &payload);
        static std::optional<TaskResult> fromResponse(const std::optional<ASRResponsePayload::Task> &response);

        friend bool operator==(const TaskResult &, const TaskResult &) = default;
    };

    QString transcript;
    std::optional<PolishResult> polish;
    std::optional<TaskResult> task;

    friend bool operator==(const ASRResult &, const ASRResult &) = default;
};
