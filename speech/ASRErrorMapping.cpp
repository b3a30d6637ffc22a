#include "speech/ASRErrorMapping.h"

#include "services/AgentASRAPIError.h"
#include "services/StorageUploadError.h"
#include "speech/ASRStreamingHandshakeError.h"

#include "orv/OrvNetworkError.h"

#include "core/RodaLogger.h"

namespace ASRErrorMapping {

namespace {

ASRError fromAgentError(const AgentASRAPIError &error, const RodaLogger &logger)
{
    if (error.kind() == AgentASRAPIError::Kind::MissingData)
        return ASRError::invalidResponse();
    return mapAgentError(error.serverCode(), error.message(), logger);
}

ASRError fromPlatformError(const async::Error &error, ASRFailureSource source)
{
    if (error.domain() == QLatin1String("StorageUploadClient")) {
        const std::optional<QString> code = error.code() == 0 ? std::nullopt : std::optional(QString::number(error.code()));
        return ASRError::backend(code, error.localizedDescription(), source);
    }
    return ASRError::transport(error.localizedDescription(), source);
}

} // namespace

bool refusesCredentials(qint64 httpStatus)
{
    return httpStatus == 401 || httpStatus == 403;
}

ASRError mapAgentError(qint64 code, const std::optional<QString> &message, const RodaLogger &logger)
{
    if (code == 410000 || code == 410001)
        return ASRError::backend(QString::number(code), message, ASRFailureSource::Http);
    if (code == 650001)
        return ASRError::permissionDenied();
    QString line = QStringLiteral("ASR server error code=") + QString::number(code);
    if (message && !message->isEmpty())
        line += QStringLiteral(" message=") + *message;
    logger.error(line);
    return ASRError::backend(QString::number(code), message, ASRFailureSource::Http);
}

ASRError mapError(const std::exception_ptr &error, ASRFailureSource source, const RodaLogger &logger)
{
    if (!error)
        return ASRError::transport(std::nullopt, source);
    try {
        std::rethrow_exception(error);
    } catch (const ASRError &known) {
        return known;
    } catch (const AgentASRAPIError &agentError) {
        return fromAgentError(agentError, logger);
    } catch (const OrvNetworkError &networkError) {
        if (networkError.kind() == OrvNetworkError::Kind::StatusCode && refusesCredentials(networkError.httpStatusCode()))
            return ASRError::unauthorized();
        return ASRError::transport(networkError.localizedDescription(), source);
    } catch (const ASRStreamingHandshakeError &handshakeError) {
        if (refusesCredentials(handshakeError.httpStatus()))
            return ASRError::unauthorized();
        return ASRError::transport(handshakeError.localizedDescription(), source);
    } catch (const async::Error &platformError) {
        return fromPlatformError(platformError, source);
    } catch (const std::exception &other) {
        return ASRError::transport(QString::fromUtf8(other.what()), source);
    } catch (...) {
        return ASRError::transport(std::nullopt, source);
    }
}

ASRError mapPresignError(const std::exception_ptr &error, const RodaLogger &logger)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const StorageUploadError &uploadError) {
        if (refusesCredentials(uploadError.code()))
            return ASRError::unauthorized();
    } catch (...) {
    }
    return mapError(error, ASRFailureSource::Http, logger);
}

} // namespace ASRErrorMapping
