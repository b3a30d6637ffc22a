#pragma once

#include "async/Error.h"

#include <optional>

class QWebSocket;

// The service answered the recognition socket's upgrade request with an HTTP status instead of
// switching protocols (401 for credentials it does not accept, say). Domain
// "ASRStreamingHandshake", the status as the code, the socket's description as the text. The
// connection itself worked, so the route selector is not told.
class ASRStreamingHandshakeError : public async::Error
{
public:
    ASRStreamingHandshakeError(int httpStatus, const QString &description);
    ~ASRStreamingHandshakeError() override;

    int httpStatus() const { return code(); }

    // The status with which the service refused the upgrade of `socket`, when that is what ended
    // its opening. The socket names it only in its error text ("Unhandled http status code: 401
    // (Unauthorized)."); nothing when the opening failed in another way.
    static std::optional<int> refusedStatus(const QWebSocket &socket);
};
