#pragma once

#include "core/RodaLogger.h"

#include <QString>

#include <exception>
#include <source_location>

// How the usage dashboard words the failures of the history and statistics clients in its log. A
// call that was given up, as the quit gives up those in flight (isCancelledCall()), is no failure:
// nothing is logged for it.

// The lines of one history operation, by the client's error kind; the server's message or the
// error's description follows the prefixes.
struct HistoryFailureLines
{
    const char *notAuthenticated;
    bool notAuthenticatedAtDebug;
    const char *unauthorized;
    const char *serverPrefix;
    const char *otherPrefix;

    static const HistoryFailureLines firstPage;
    static const HistoryFailureLines nextPage;
    static const HistoryFailureLines deleteOne;
    static const HistoryFailureLines clear;
    static const HistoryFailureLines aggregation;
};

// The error's description for people: an async::Error's localised description, else what().
QString describeFailure(const std::exception_ptr &failure);

void logHistoryFailure(const RodaLogger &logger, const HistoryFailureLines &lines, const std::exception_ptr &failure,
                       std::source_location location = std::source_location::current());

// Logs a failure of the usage totals request; true when it said the service keeps no totals.
bool logUsageStatsFailure(const RodaLogger &logger, const std::exception_ptr &failure,
                          std::source_location location = std::source_location::current());
