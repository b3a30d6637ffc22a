#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The data object of the batch recognition's answer. Every key is read when present; a member of
// the wrong JSON type (an "error_code" sent as text, say) makes fromJson throw OrvJSONCodingError.
struct ASRResponsePayload
{
    // What the server reports of its polishing or of its task.
    struct Outcome
    {
        std::optional<QString> status;
        std::optional<QString> text;
        std::optional<qint64> errorCode;
        std::optional<QString> errorMessage;

        static Outcome fromJson(const QJsonObject &json);
        friend bool operator==(const Outcome &, const Outcome &) = default;
    };
    using Polish = Outcome;
    using Task = Outcome;

    std::optional<Polish> polish;
    std::optional<Task> task;
    std::optional<QString> transcriptText;
    std::optional<QString> normalizedText;
    std::optional<QString> transcriptURL; // read, not used

    static ASRResponsePayload fromJson(const QJsonObject &json);
};
