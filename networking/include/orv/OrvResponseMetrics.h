#pragma once

#include <QtGlobal>

// Timing figures of one exchange: the final attempt's interval, the redirections it followed and
// its request/response transactions (one per URL reached, so redirections + 1).
struct OrvResponseMetrics
{
    double duration = 0.0; // seconds
    qint64 redirectCount = 0;
    qint64 transactionCount = 0;
};
