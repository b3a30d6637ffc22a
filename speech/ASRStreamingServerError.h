#pragma once

#include <QString>

#include <optional>

// A failure the recognition server reported on the stream: an "error" message, or a final that
// carries an error code or message instead of a transcript. The codes mean nothing to the
// session; the owner classifies them.
struct ASRStreamingServerError
{
    QString sessionID;
    std::optional<QString> code;
    std::optional<QString> message;

    friend bool operator==(const ASRStreamingServerError &, const ASRStreamingServerError &) = default;
};
