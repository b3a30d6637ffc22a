#pragma once

#include "core/RodaLogger.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

// Counts the network failures of the service's connections and, when enough of them fall within
// a window, asks once for an automatic feedback report, then stays quiet for a cooldown. It only
// decides when to ask: the report is the handler's to send.
//
// recordFailure() may be called from any thread at once; the handler runs on the main thread,
// in a task of its own, and recordFailure() never waits for it. State lives in memory only.
class AutoFeedbackTracker
{
public:
    struct Configuration
    {
        double failureWindow = 3600;   // seconds; older failures no longer count
        int failureThreshold = 3;      // failures within the window that ask for a report
        double feedbackCooldown = 900; // seconds between two requests for a report
    };

    using Clock = std::function<QDateTime()>;
    using FeedbackHandler = std::function<QCoro::Task<void>()>;

    AutoFeedbackTracker(RodaLogger logger, Configuration configuration, Clock clock = &QDateTime::currentDateTimeUtc);
    AutoFeedbackTracker(const AutoFeedbackTracker &) = delete;
    AutoFeedbackTracker &operator=(const AutoFeedbackTracker &) = delete;

    // Replaces the handler (releasing the one set before); an empty one removes it.
    void setFeedbackHandler(FeedbackHandler handler);

    // Records one failure of `source` ("asr.ws") now. A request for a report that finds no
    // handler is spent all the same: the cooldown starts and the count begins anew.
    void recordFailure(const QString &source);

private:
    const RodaLogger m_logger;
    const Configuration m_configuration;
    const Clock m_clock;
    std::mutex m_lock;                    // guards the three fields below
    QList<QDateTime> m_failureTimestamps; // oldest first
    std::optional<QDateTime> m_lastAutoFeedbackAt;
    FeedbackHandler m_feedbackHandler;
};
