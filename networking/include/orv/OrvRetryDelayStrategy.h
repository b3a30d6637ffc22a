#pragma once

#include "orv/OrvExport.h"

#include <QtGlobal>

#include <functional>

// The wait before retry n (n = retries already made, from 0).
class ORV_EXPORT OrvRetryDelayStrategy
{
public:
    enum class Kind {
        Fixed,
        ExponentialBackoff,
        Custom,
    };

    // `seconds` before every retry.
    static OrvRetryDelayStrategy fixed(double seconds);
    // base to the power n, at most maxDelay seconds: with base 2, 1, 2, 4, 8 ... seconds.
    static OrvRetryDelayStrategy exponentialBackoff(double base, double maxDelay);
    // The function's answer; it must be callable from any thread.
    static OrvRetryDelayStrategy custom(std::function<double(qint64 attempt)> delay);

    Kind kind() const { return m_kind; }
    double delay(qint64 attempt) const;

private:
    OrvRetryDelayStrategy() = default;

    Kind m_kind = Kind::Fixed;
    double m_seconds = 0.0;
    double m_base = 0.0;
    double m_maxDelay = 0.0;
    std::function<double(qint64)> m_custom;
};
