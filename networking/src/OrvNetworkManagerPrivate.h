#pragma once

#include "OrvHTTPSession.h"
#include "orv/OrvCompositeRequestInterceptor.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvResponseInterceptor.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>

#include <memory>
#include <optional>
#include <shared_mutex>

class OrvDomainManager;

struct SessionDeleter
{
    void operator()(orv::detail::HTTPSession *session) const;
};

// What one send carries besides the request description.
struct SendPlan
{
    enum class Kind {
        Typed,
        Raw,
        Upload,
        Download,
    };

    Kind kind = Kind::Typed;
    std::function<void(const QByteArray *body)> decodeUpload;
    OrvProgressHandler progress;
    std::shared_ptr<const OrvUploadRequest> upload;
    std::shared_ptr<const OrvDownloadRequest> download;
};

struct OrvNetworkManager::Private
{
    std::unique_ptr<orv::detail::HTTPSession, SessionDeleter> session;
    OrvDomainManager *domainManager = nullptr;
    std::shared_ptr<OrvCompositeRequestInterceptor> compositeInterceptor;
    OrvNetworkConfiguration::RequestInterceptors requestInterceptors;
    mutable std::shared_mutex responseInterceptorsLock;
    OrvNetworkConfiguration::ResponseInterceptors interceptors;
    mutable std::shared_mutex retryConfigLock;
    QHash<QUuid, OrvRetryConfiguration> retryConfigByRequestID;
    OrvNetworkConfiguration::HeadersProvider commonHeadersProvider;
    OrvNetworkConfiguration::ParametersProvider commonParametersProvider;
    std::shared_ptr<OrvJSONDecoder> jsonDecoder;
    std::shared_ptr<OrvJSONEncoder> jsonEncoder;

    static std::shared_ptr<Private> create(const OrvNetworkConfiguration &configuration);

    OrvNetworkConfiguration::ResponseInterceptors responseInterceptors() const;
    void registerRetryConfiguration(const std::optional<OrvRetryConfiguration> &configuration, const QUuid &requestID);
    std::optional<OrvRetryConfiguration> retryConfiguration(const QUuid &requestID) const;
    void removeRetryConfiguration(const QUuid &requestID);

    OrvURLRequest buildURLRequest(const OrvNetworkRequest &request) const;
    std::optional<OrvJSONValue> mergeParameters(const std::optional<OrvJSONValue> &requestParameters,
                                                const std::optional<OrvJSONValue> &commonParameters,
                                                const OrvJSONEncoder &encoder) const;
    static OrvJSONValue mergeJSONObjects(const OrvJSONValue &base, const OrvJSONValue &override);

    // One send with its response interceptors and at most one repetition; the outcome of the
    // last send. Throws what building the request, an interceptor's fail or its handleRetry
    // gave, unchanged.
    static QCoro::Task<orv::detail::ClientOutcome> perform(std::shared_ptr<Private> d,
                                                           std::shared_ptr<const OrvNetworkRequest> request, SendPlan plan,
                                                           bool isRetry, async::CancellationToken token);
    // The repetition that `interceptor` asked for after `outcome`: the delay, its preparation
    // (handleRetry) and the send; the session's finish ends the call cancelled instead.
    static QCoro::Task<orv::detail::ClientOutcome> repeat(std::shared_ptr<Private> d,
                                                          std::shared_ptr<const OrvNetworkRequest> request, SendPlan plan,
                                                          std::shared_ptr<OrvResponseInterceptor> interceptor,
                                                          std::optional<QByteArray> data, double delay,
                                                          orv::detail::ClientOutcome outcome);
};
