// The path of one call through the manager: building the URL request, merging parameters,
// sending, the response interceptors and their one repetition.
#include "OrvNetworkManagerPrivate.h"

#include "OrvDuration.h"
#include "OrvMainThread.h"
#include "OrvMarkerHeaders.h"
#include "OrvPendingCallback.h"
#include "orv/OrvDomainManager.h"
#include "orv/OrvHTTPClientError.h"

#include "async/Error.h"
#include "async/Sleep.h"

#include <initializer_list>

using orv::detail::ClientOutcome;
using orv::detail::domainKeyMarker;
using orv::detail::PendingCallback;
using orv::detail::requiresCommonHeadersMarker;
using orv::detail::Transfer;

namespace {

// A JSON parameter encoder always writes with the JSON encoder chosen for the call, never with
// the one it was made around.
OrvParameterEncoder resolveParameterEncoder(const OrvNetworkRequest &request, const std::shared_ptr<OrvJSONEncoder> &jsonEncoder)
{
    OrvParameterEncoder encoder = request.requestEncoder();
    return encoder.isJSON() ? OrvParameterEncoder::json(jsonEncoder) : encoder;
}

// The value as the encoder writes it, read back with default settings.
OrvJSONValue throughEncoder(const OrvJSONValue &value, const OrvJSONEncoder &encoder)
{
    return OrvJSONValue::fromJsonText(encoder.encode(value));
}

bool isEmptyBodyAccepted(const ClientOutcome &outcome, std::initializer_list<const char *> methods)
{
    const qint64 status = outcome.response ? outcome.response->statusCode : 0;
    if (status == 204 || status == 205)
        return true;
    for (const char *method : methods) {
        if (outcome.request.method == OrvHTTPMethod(method))
            return true;
    }
    return false;
}

// What the HTTP client's response handler of each kind makes of a body.
void serialize(ClientOutcome &outcome, const SendPlan &plan)
{
    if (outcome.failure)
        return;
    if (plan.kind == SendPlan::Kind::Raw && outcome.body.isEmpty() && !isEmptyBodyAccepted(outcome, {"HEAD", "PUT"})) {
        outcome.failure = std::make_exception_ptr(OrvHTTPClientError::responseSerializationFailed(nullptr));
    } else if (plan.kind == SendPlan::Kind::Upload) {
        if (outcome.body.isEmpty() && !isEmptyBodyAccepted(outcome, {"HEAD"})) {
            outcome.failure = std::make_exception_ptr(OrvHTTPClientError::responseSerializationFailed(nullptr));
            return;
        }
        try {
            plan.decodeUpload(outcome.body.isEmpty() ? nullptr : &outcome.body);
        } catch (...) {
            outcome.failure = std::make_exception_ptr(OrvHTTPClientError::responseSerializationFailed(std::current_exception()));
        }
    }
}

Transfer transferFor(const SendPlan &plan)
{
    Transfer transfer;
    transfer.progress = plan.progress;
    if (plan.kind == SendPlan::Kind::Upload) {
        transfer.kind = Transfer::Kind::Upload;
        transfer.makeForm = [upload = plan.upload] {
            return orv::detail::encodeMultipartForm(upload->formFields(), upload->uploadData());
        };
    } else if (plan.kind == SendPlan::Kind::Download) {
        const QUrl destination = plan.download->destination().makeURL();
        if (!destination.isLocalFile()) {
            throw OrvNetworkError::requestFailed(std::make_exception_ptr(
                async::Error(QStringLiteral("OrvDownloadDestination"), 2,
                             QStringLiteral("The download destination \"%1\" is not a local file").arg(destination.toString()))));
        }
        transfer.kind = Transfer::Kind::Download;
        transfer.destinationPath = destination.toLocalFile();
    }
    return transfer;
}

} // namespace

OrvURLRequest OrvNetworkManager::Private::buildURLRequest(const OrvNetworkRequest &request) const
{
    const OrvDomainKey domainKey = request.domainKey();
    QString text = request.path();
    if (!domainKey.rawValue().isEmpty()) {
        const std::optional<QString> base = domainManager->getDomain(domainKey);
        if (!base)
            throw OrvNetworkError::invalidURL();
        text.prepend(*base);
    }
    const QUrl url(text);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        throw OrvNetworkError::invalidURL();

    OrvURLRequest urlRequest;
    urlRequest.url = url;
    urlRequest.method = request.method();
    urlRequest.timeoutInterval = request.timeoutInterval(); // the session gives the others its default
    if (std::optional<OrvHTTPHeaders> headers = request.headers())
        urlRequest.headers = std::move(*headers);
    urlRequest.headers.update(requiresCommonHeadersMarker,
                              request.requiresCommonHeaders() ? QStringLiteral("1") : QStringLiteral("0"));
    urlRequest.headers.update(domainKeyMarker, domainKey.rawValue());

    if (std::optional<QByteArray> rawBody = request.rawBody()) {
        urlRequest.body = std::move(*rawBody);
        return urlRequest;
    }
    std::shared_ptr<OrvJSONEncoder> encoder = request.jsonEncoder();
    if (!encoder)
        encoder = jsonEncoder;
    const std::optional<OrvJSONValue> common = commonParametersProvider ? commonParametersProvider() : std::nullopt;
    const std::optional<OrvJSONValue> merged = mergeParameters(request.requestParameters(), common, *encoder);
    if (merged)
        resolveParameterEncoder(request, encoder).encode(urlRequest, *merged);
    return urlRequest;
}

std::optional<OrvJSONValue> OrvNetworkManager::Private::mergeParameters(const std::optional<OrvJSONValue> &requestParameters,
                                                                        const std::optional<OrvJSONValue> &commonParameters,
                                                                        const OrvJSONEncoder &encoder) const
{
    const std::optional<OrvJSONValue> common = commonParameters ? std::optional(throughEncoder(*commonParameters, encoder))
                                                                : std::nullopt;
    const std::optional<OrvJSONValue> own = requestParameters ? std::optional(throughEncoder(*requestParameters, encoder))
                                                              : std::nullopt;
    if (common && own && common->isObject() && own->isObject())
        return mergeJSONObjects(*common, *own);
    return own ? own : common;
}

OrvJSONValue OrvNetworkManager::Private::mergeJSONObjects(const OrvJSONValue &base, const OrvJSONValue &override)
{
    QMap<QString, OrvJSONValue> merged = base.members();
    const QMap<QString, OrvJSONValue> overriding = override.members();
    for (auto member = overriding.cbegin(); member != overriding.cend(); ++member) {
        const auto existing = merged.constFind(member.key());
        if (existing != merged.cend() && existing->isObject() && member->isObject())
            merged.insert(member.key(), mergeJSONObjects(*existing, *member));
        else
            merged.insert(member.key(), *member);
    }
    return OrvJSONValue::object(merged);
}

QCoro::Task<ClientOutcome> OrvNetworkManager::Private::perform(std::shared_ptr<Private> d,
                                                               std::shared_ptr<const OrvNetworkRequest> request, SendPlan plan,
                                                               bool isRetry, async::CancellationToken token)
{
    const OrvURLRequest urlRequest = d->buildURLRequest(*request);
    const auto task = d->session->createTask(urlRequest, transferFor(plan));
    d->registerRetryConfiguration(request->retryConfiguration(), task->id());
    ClientOutcome outcome = co_await d->session->run(task, token);
    d->removeRetryConfiguration(task->id());
    serialize(outcome, plan);

    // The interceptors, the wait and the repetition are not the caller's to cancel: a response
    // has arrived, and what follows runs to its end.
    for (const auto &interceptor : d->responseInterceptors()) {
        std::optional<QByteArray> data;
        if (plan.kind != SendPlan::Kind::Download && !outcome.body.isEmpty())
            data = outcome.body;
        const OrvInterceptResult verdict = co_await interceptor->intercept(data, outcome.response, outcome.failure, request);
        if (verdict.kind() == OrvInterceptResult::Kind::Fail) {
            if (!verdict.error())
                throw OrvNetworkError::requestFailed(nullptr);
            std::rethrow_exception(verdict.error());
        }
        if (verdict.kind() != OrvInterceptResult::Kind::Retry || isRetry)
            continue;
        co_return co_await repeat(d, request, plan, interceptor, std::move(data), verdict.retryDelay(), std::move(outcome));
    }
    co_return outcome;
}

QCoro::Task<ClientOutcome> OrvNetworkManager::Private::repeat(std::shared_ptr<Private> d,
                                                              std::shared_ptr<const OrvNetworkRequest> request, SendPlan plan,
                                                              std::shared_ptr<OrvResponseInterceptor> interceptor,
                                                              std::optional<QByteArray> data, double delay, ClientOutcome outcome)
{
    // Only the session's finish ends the wait or the interceptor's preparation: the repetition
    // could not be sent any more, and the call ends cancelled instead.
    const orv::detail::CallCancellation finishing(*d->session, {});
    if (delay > 0) {
        try {
            co_await async::sleepFor(orv::detail::toDuration(delay), finishing.token());
        } catch (const async::Error &) {
            // Finished while waiting: reported below.
        }
    }
    std::optional<std::exception_ptr> prepared;
    if (!finishing.token().isCancelled()) {
        const auto pending = PendingCallback<std::exception_ptr>::make();
        interceptor->handleRetry(request, data, pending->completion(pending));
        const auto stopWaiting = pending->endWaitOnCancel(finishing.token());
        co_await pending->wait();
        prepared = pending->take();
    }
    if (!prepared) {
        outcome.failure = std::make_exception_ptr(OrvHTTPClientError::explicitlyCancelled());
        co_return outcome;
    }
    if (*prepared)
        std::rethrow_exception(*prepared);
    co_return co_await perform(std::move(d), std::move(request), std::move(plan), true, {});
}
