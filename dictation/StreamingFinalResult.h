#pragma once

#include "speech/ASRResult.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct ASRStreamingFinalMessage;

// The streamed final result of one streaming session, as the coordinator keeps it.
struct StreamingFinalResult
{
    QString sessionID;
    QString transcript;
    std::optional<QString> audioURL;
    std::optional<ASRResult::PolishResult> polish;
    std::optional<ASRResult::TaskResult> task;
    std::optional<QJsonObject> rawPayload;
    std::optional<double> serverASRMs;
    std::optional<int> serverASRCount;
    std::optional<double> serverDurationSeconds;
    std::optional<double> serverIngestedSeconds;
    std::optional<double> serverEndToFinalMs;

    // From a "final" message of the streaming session; the server timings read leniently.
    static StreamingFinalResult fromMessage(const ASRStreamingFinalMessage &message);
};
