#pragma once

#include <optional>

// Timings of one dictation, keyed by its request id. Time stamps are seconds on the coordinator's
// clock (DictationEnvironment::scheduler->now()); durations are seconds.
struct DictationMetrics
{
    double startAt = 0;
    std::optional<double> asrStartAt;
    double recordingDuration = 0;
    double asrDuration = 0;
    int asrRequestCount = 0;
    double remotePolishDuration = 0;
    bool remotePolishApplied = false;
    double injectDuration = 0;
    std::optional<double> serverProcessDuration;
};
