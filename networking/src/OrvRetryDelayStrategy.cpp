#include "orv/OrvRetryDelayStrategy.h"

#include <cmath>

OrvRetryDelayStrategy OrvRetryDelayStrategy::fixed(double seconds)
{
    OrvRetryDelayStrategy strategy;
    strategy.m_kind = Kind::Fixed;
    strategy.m_seconds = seconds;
    return strategy;
}

OrvRetryDelayStrategy OrvRetryDelayStrategy::exponentialBackoff(double base, double maxDelay)
{
    OrvRetryDelayStrategy strategy;
    strategy.m_kind = Kind::ExponentialBackoff;
    strategy.m_base = base;
    strategy.m_maxDelay = maxDelay;
    return strategy;
}

OrvRetryDelayStrategy OrvRetryDelayStrategy::custom(std::function<double(qint64)> delay)
{
    OrvRetryDelayStrategy strategy;
    strategy.m_kind = Kind::Custom;
    strategy.m_custom = std::move(delay);
    return strategy;
}

double OrvRetryDelayStrategy::delay(qint64 attempt) const
{
    switch (m_kind) {
    case Kind::Fixed:
        return m_seconds;
    case Kind::ExponentialBackoff: {
        const double delay = std::pow(m_base, double(attempt));
        return delay > m_maxDelay ? m_maxDelay : delay;
    }
    case Kind::Custom:
        return m_custom(attempt);
    }
    return 0.0;
}
