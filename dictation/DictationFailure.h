#pragma once

#include <QString>

#include <exception>
#include <optional>

// What ended a dictation's processing without a text, as the processing knows it.
struct DictationFailure
{
    enum class Kind {
        // The streaming session reported a server error, found before waiting for the final.
        serverErrorBeforeWait,
        // The same, found after the wait for the final.
        serverErrorAfterWait,
        // The recording was shorter than the minimum; nothing was sent.
        tooShort,
        // The HTTP batch fallback ran out of its time.
        fallbackTimeout,
        // The HTTP batch fallback raised `error`.
        fallbackError,
    };

    Kind kind = Kind::fallbackError;
    QString requestID;
    QString sessionID;

    // Server errors: the server's code and message.
    std::optional<QString> code;
    std::optional<QString> message;
    // Server errors: the route ("direct" or "proxy") and the connectivity status text.
    QString networkMode;
    QString networkStatus;

    // Too short: the recording's and the minimum length, in seconds.
    double duration = 0;
    double minimumDuration = 0;

    // Fallback error: what the fallback raised.
    std::exception_ptr error;
};
