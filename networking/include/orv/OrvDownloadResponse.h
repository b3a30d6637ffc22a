#pragma once

#include "orv/OrvHTTPResponse.h"

#include <QUrl>

#include <optional>

// The result of a download: where the file is, and the HTTP response (absent when none arrived).
struct OrvDownloadResponse
{
    QUrl localURL;
    std::optional<OrvHTTPResponse> response;
};
