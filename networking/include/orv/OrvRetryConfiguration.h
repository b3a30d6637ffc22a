#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvRetryCondition.h"
#include "orv/OrvRetryDelayStrategy.h"

// How often, after how long and for which failures the HTTP client sends a failed request again.
class ORV_EXPORT OrvRetryConfiguration
{
public:
    OrvRetryConfiguration(qint64 maxRetryCount, OrvRetryDelayStrategy delayStrategy, OrvRetryCondition retryCondition);

    // 3 retries, exponential back-off of base 2 capped at 60 s, the default condition.
    static OrvRetryConfiguration defaultConfiguration();
    // 5 retries, 1 s apart, whatever the failure.
    static OrvRetryConfiguration aggressive();
    // 2 retries, exponential back-off of base 3 capped at 60 s, status codes 500 to 599.
    static OrvRetryConfiguration conservative();

    qint64 maxRetryCount() const { return m_maxRetryCount; }
    const OrvRetryDelayStrategy &delayStrategy() const { return m_delayStrategy; }
    const OrvRetryCondition &retryCondition() const { return m_retryCondition; }

private:
    qint64 m_maxRetryCount;
    OrvRetryDelayStrategy m_delayStrategy;
    OrvRetryCondition m_retryCondition;
};
