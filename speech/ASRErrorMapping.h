#pragma once

#include "speech/ASRError.h"

#include <exception>
#include <optional>

class RodaLogger;

// How the recognition client turns the service's business codes and every foreign error into an
// ASRError at its edge, so that the messages users see are chosen from that one type.
namespace ASRErrorMapping {

// Whether the service refused the credentials that a request or the streaming socket's upgrade
// carried: HTTP 401 or 403.
bool refusesCredentials(qint64 httpStatus);

// 410000 and 410001 give Backend without a log line; 650001 gives PermissionDenied; any other
// code is logged at error level on `logger` and gives Backend. The source is always Http and the
// message is kept as the server sent it.
ASRError mapAgentError(qint64 code, const std::optional<QString> &message, const RodaLogger &logger);

// An ASRError passes unchanged; the service API's error goes through mapAgentError (or gives
// InvalidResponse for a missing payload); the service refusing the credentials of a request or of
// the streaming socket's upgrade (HTTP 401 or 403) gives Unauthorized; a storage client error
// gives Backend with its code (none for 0) and description; any other error gives Transport with
// its description. Never throws.
ASRError mapError(const std::exception_ptr &error, ASRFailureSource source, const RodaLogger &logger);

// The failure of the presign that starts the batch path, the first request there that carries
// the user's credentials: their refusal (401 or 403, as the HTTP status or the business code)
// gives Unauthorized; anything else maps as mapError does, with source Http.
ASRError mapPresignError(const std::exception_ptr &error, const RodaLogger &logger);

} // namespace ASRErrorMapping
