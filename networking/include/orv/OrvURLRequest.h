#pragma once

#include "orv/OrvHTTPHeaders.h"
#include "orv/OrvHTTPMethod.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

// One HTTP request as the library sends it: built by the manager from a request description,
// adapted by the request interceptors just before it leaves.
struct OrvURLRequest
{
    QUrl url;
    OrvHTTPMethod method;
    OrvHTTPHeaders headers;
    QByteArray body;
    // Seconds without progress after which the request fails with a time-out; 0 or less: none;
    // absent: the session's time-out for requests, which the session sets before sending.
    std::optional<double> timeoutInterval;
};
