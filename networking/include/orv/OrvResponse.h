#pragma once

#include "orv/OrvResponseMetrics.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The result of a typed call: the body decoded into T, the status code (0 when no HTTP response
// arrived), the response headers (names as sent, case-sensitive) and the timing figures.
template<typename T>
struct OrvResponse
{
    T data;
    qint64 statusCode = 0;
    QHash<QString, QString> headers;
    std::optional<OrvResponseMetrics> metrics;
};

// The result of a raw call: the undecoded body.
using OrvRawResponse = OrvResponse<QByteArray>;

// The result of an upload.
template<typename T>
struct OrvUploadResponse
{
    OrvResponse<T> response;
};
