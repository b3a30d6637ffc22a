// The batch path of ASRClient: a presigned upload of the clip's WAV data, then one request to the
// batch endpoint naming the stored object.
#include "speech/ASRClient.h"

#include "speech/ASRErrorMapping.h"
#include "speech/ASRHubBatchRequestPayload.h"
#include "speech/ASRResponsePayload.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/StorageUploadClient.h"

#include "core/SettingsStore.h"
#include "core/VozoZovurido.h"

#include <QUuid>

namespace {

const QString batchPath = QStringLiteral("/agent-asr/proxy/asr-hub/batch");
constexpr double uploadTimeToLive = 900; // seconds

} // namespace

QCoro::Task<ASRResult> ASRClient::runBatch(SharedContext context, RecordedClip clip, QString sessionID,
                                           std::optional<ASRInstructionAction> instructionAction,
                                           std::optional<UserAuthSession> session, async::CancellationToken token)
{
    if (!session)
        session = co_await authorize(context);
    co_return co_await requestBatch(std::move(context), std::move(clip), std::move(sessionID), std::move(instructionAction),
                                    std::move(token));
}

QCoro::Task<ASRResult> ASRClient::requestBatch(SharedContext context, RecordedClip clip, QString sessionID,
                                               std::optional<ASRInstructionAction> instructionAction,
                                               async::CancellationToken token)
{
    const SettingsStore *store = context->settingsStore.data();
    const QString model = (store ? store->settings() : VozoZovurido()).modelName;
    const StorageUploadClient storage(context->logger);
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();

    std::exception_ptr presignError;
    StorageUploadCredentials credentials;
    try {
        credentials = co_await storage.presign(QStringLiteral("batch"), identifier, QStringLiteral(".wav"),
                                               QStringLiteral("audio"), QStringLiteral("audio/wav"), uploadTimeToLive, token);
    } catch (...) {
        presignError = std::current_exception();
    }
    if (presignError) {
        throwIfUserCancelled(presignError, token);
        throw ASRErrorMapping::mapPresignError(presignError, context->logger);
    }
    std::exception_ptr uploadError;
    try {
        co_await storage.upload(clip.wavData, credentials, token);
    } catch (...) {
        uploadError = std::current_exception();
    }
    if (uploadError) {
        throwIfUserCancelled(uploadError, token);
        throw ASRErrorMapping::mapError(uploadError, ASRFailureSource::Http, context->logger);
    }

    const ASRHubBatchRequestPayload body{sessionID, context->deviceID, credentials.objectPath,      clip.duration,
                                         model,     std::nullopt,      std::move(instructionAction)};
    HTTPAPIRequest call(AppDomainKey::asrApiKey, batchPath, OrvHTTPMethod::post(), body.toJson(),
                        AppJSONDecoderStrategy::useDefaultKeys);
    context->logger.info(QStringLiteral("Batch ASR request session=") + sessionID + QStringLiteral(" object=")
                         + credentials.objectPath + QStringLiteral(" wavBytes=") + QString::number(clip.wavData.size()));
    std::exception_ptr requestError;
    try {
        const QJsonObject data = co_await AppNetworkService::sendRequest<QJsonObject>(std::move(call), token);
        const ASRResponsePayload response = ASRResponsePayload::fromJson(data);
        co_return ASRResult{resolveTranscript(response), ASRResult::PolishResult::fromResponse(response.polish),
                            ASRResult::TaskResult::fromResponse(response.task)};
    } catch (...) {
        requestError = std::current_exception();
    }
    throwIfUserCancelled(requestError, token);
    throw mapBatchError(requestError, context->logger);
}

QString ASRClient::resolveTranscript(const ASRResponsePayload &response)
{
    const QString normalized = response.normalizedText.value_or(QString()).trimmed();
    if (!normalized.isEmpty())
        return normalized;
    const QString transcript = response.transcriptText.value_or(QString()).trimmed();
    if (!transcript.isEmpty())
        return transcript;
    throw ASRError::invalidResponse();
}

ASRError ASRClient::mapBatchError(const std::exception_ptr &error, const RodaLogger &logger)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppHttpServiceError &serviceError) {
        switch (serviceError.kind()) {
        case AppHttpServiceError::Kind::RequestFailed:
            return ASRError::transport(serviceError.message(), ASRFailureSource::Http);
        case AppHttpServiceError::Kind::ServiceError:
            return ASRErrorMapping::mapAgentError(serviceError.serviceCode(), serviceError.message(), logger);
        case AppHttpServiceError::Kind::InvalidResponse:
            return ASRError::invalidResponse();
        }
    } catch (...) {
    }
    // The networking library's errors, a refusal of the credentials among them, and the rest.
    return ASRErrorMapping::mapError(error, ASRFailureSource::Http, logger);
}
