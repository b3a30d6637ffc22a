#include "orv/OrvRetryConfiguration.h"

OrvRetryConfiguration::OrvRetryConfiguration(qint64 maxRetryCount, OrvRetryDelayStrategy delayStrategy,
                                             OrvRetryCondition retryCondition)
    : m_maxRetryCount(maxRetryCount)
    , m_delayStrategy(std::move(delayStrategy))
    , m_retryCondition(std::move(retryCondition))
{
}

OrvRetryConfiguration OrvRetryConfiguration::defaultConfiguration()
{
    return {3, OrvRetryDelayStrategy::exponentialBackoff(2.0, 60.0), OrvRetryCondition::defaultCondition()};
}

OrvRetryConfiguration OrvRetryConfiguration::aggressive()
{
    return {5, OrvRetryDelayStrategy::fixed(1.0), OrvRetryCondition::always()};
}

OrvRetryConfiguration OrvRetryConfiguration::conservative()
{
    QSet<qint64> serverErrors;
    for (qint64 code = 500; code <= 599; ++code)
        serverErrors.insert(code);
    return {2, OrvRetryDelayStrategy::exponentialBackoff(3.0, 60.0), OrvRetryCondition::statusCodes(serverErrors)};
}
