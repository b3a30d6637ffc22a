#include "orv/OrvNetworkManager.h"

#include "OrvMainThread.h"
#include "OrvNetworkManagerPrivate.h"
#include "OrvPrint.h"
#include "OrvTypeName.h"
#include "orv/OrvAuthInterceptor.h"
#include "orv/OrvDomainManager.h"
#include "orv/OrvRetryInterceptor.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

using orv::detail::ClientOutcome;
using orv::detail::print;
using orv::detail::typeName;

namespace {

// The shared-instance slot, made on first use.
struct SharedSlot
{
    std::mutex lock;
    std::unique_ptr<OrvNetworkManager> instance;
};

SharedSlot &sharedSlot()
{
    static SharedSlot slot;
    return slot;
}

OrvRawResponse rawResponse(ClientOutcome outcome)
{
    if (outcome.failure)
        throw OrvNetworkError::from(outcome.failure);
    const qint64 status = outcome.response ? outcome.response->statusCode : 0;
    QHash<QString, QString> headers = outcome.response ? outcome.response->headers : QHash<QString, QString>();
    return OrvRawResponse{std::move(outcome.body), status, std::move(headers), outcome.metrics};
}

QCoro::Task<OrvDownloadResponse> runDownload(std::shared_ptr<OrvNetworkManager::Private> d,
                                             std::shared_ptr<const OrvDownloadRequest> description,
                                             OrvProgressHandler progressHandler, async::CancellationToken token)
{
    SendPlan plan;
    plan.kind = SendPlan::Kind::Download;
    plan.progress = std::move(progressHandler);
    plan.download = description;
    const ClientOutcome outcome = co_await OrvNetworkManager::Private::perform(d, description, std::move(plan), false,
                                                                               std::move(token));
    if (outcome.failure)
        throw OrvNetworkError::from(outcome.failure);
    co_return OrvDownloadResponse{outcome.downloadedFile, outcome.response};
}

} // namespace

void SessionDeleter::operator()(orv::detail::HTTPSession *session) const
{
    if (session->thread() == QThread::currentThread())
        delete session;
    else
        session->deleteLater();
}

std::shared_ptr<OrvNetworkManager::Private> OrvNetworkManager::Private::create(const OrvNetworkConfiguration &configuration)
{
    auto d = std::make_shared<Private>();
    d->domainManager = configuration.domainManager();
    d->requestInterceptors = configuration.requestInterceptors();
    d->interceptors = configuration.responseInterceptors();
    d->commonHeadersProvider = configuration.commonHeadersProvider();
    d->commonParametersProvider = configuration.commonParametersProvider();
    d->jsonDecoder = configuration.jsonDecoder();
    d->jsonEncoder = configuration.jsonEncoder();
    d->compositeInterceptor = std::make_shared<OrvCompositeRequestInterceptor>(d->requestInterceptors);

    OrvSessionConfiguration session = configuration.sessionConfigurationFactory() ? configuration.sessionConfigurationFactory()()
                                                                                  : OrvSessionConfiguration::ephemeral();
    session.timeoutIntervalForRequest = configuration.defaultTimeoutInterval();
    if (configuration.protocolClasses() && !configuration.protocolClasses()->isEmpty())
        session.protocolClasses = *configuration.protocolClasses() + session.protocolClasses;
    d->session.reset(new orv::detail::HTTPSession(std::move(session), d->compositeInterceptor));
    if (QCoreApplication *application = QCoreApplication::instance())
        d->session->moveToThread(application->thread());

    const std::weak_ptr<Private> weak = d;
    for (const auto &interceptor : d->requestInterceptors) {
        if (const auto auth = std::dynamic_pointer_cast<OrvAuthInterceptor>(interceptor)) {
            auth->setCommonHeadersProvider([weak](const std::optional<OrvDomainKey> &key) {
                const auto manager = weak.lock();
                return manager && manager->commonHeadersProvider ? manager->commonHeadersProvider(key) : OrvHTTPHeaders();
            });
            break;
        }
    }
    for (const auto &interceptor : d->requestInterceptors) {
        if (const auto retry = std::dynamic_pointer_cast<OrvRetryInterceptor>(interceptor)) {
            retry->setRetryConfigurationProvider([weak](const OrvClientRequest &request) -> std::optional<OrvRetryConfiguration> {
                const auto manager = weak.lock();
                return manager ? manager->retryConfiguration(request.id) : std::nullopt;
            });
            break;
        }
    }
    print(QStringLiteral("✅ [OrvNetworkManager] 初始化完成"));
    return d;
}

OrvNetworkConfiguration::ResponseInterceptors OrvNetworkManager::Private::responseInterceptors() const
{
    std::shared_lock guard(responseInterceptorsLock);
    return interceptors;
}

void OrvNetworkManager::Private::registerRetryConfiguration(const std::optional<OrvRetryConfiguration> &configuration,
                                                            const QUuid &requestID)
{
    if (!configuration)
        return;
    std::unique_lock guard(retryConfigLock);
    retryConfigByRequestID.insert(requestID, *configuration);
}

std::optional<OrvRetryConfiguration> OrvNetworkManager::Private::retryConfiguration(const QUuid &requestID) const
{
    std::shared_lock guard(retryConfigLock);
    const auto found = retryConfigByRequestID.constFind(requestID);
    return found == retryConfigByRequestID.cend() ? std::nullopt : std::optional(*found);
}

void OrvNetworkManager::Private::removeRetryConfiguration(const QUuid &requestID)
{
    std::unique_lock guard(retryConfigLock);
    retryConfigByRequestID.remove(requestID);
}

OrvNetworkManager::OrvNetworkManager(std::shared_ptr<Private> d)
    : d(std::move(d))
{
}

OrvNetworkManager::~OrvNetworkManager() = default;

void OrvNetworkManager::configure(const OrvNetworkConfiguration &configuration)
{
    // Made outside the lock, so that a session factory that reads shared() cannot deadlock.
    std::unique_ptr<OrvNetworkManager> manager(new OrvNetworkManager(Private::create(configuration)));
    SharedSlot &slot = sharedSlot();
    std::lock_guard guard(slot.lock);
    slot.instance.swap(manager);
}

OrvNetworkManager &OrvNetworkManager::shared()
{
    SharedSlot &slot = sharedSlot();
    std::lock_guard guard(slot.lock);
    if (!slot.instance)
        qFatal("OrvNetworkManager::shared() was read before OrvNetworkManager::configure()");
    return *slot.instance;
}

void OrvNetworkManager::reset()
{
    std::unique_ptr<OrvNetworkManager> released;
    SharedSlot &slot = sharedSlot();
    std::lock_guard guard(slot.lock);
    released.swap(slot.instance);
}

void OrvNetworkManager::finishAllSessions()
{
    orv::detail::HTTPSession::finishAll();
}

void OrvNetworkManager::addRequestInterceptor(std::shared_ptr<OrvRequestInterceptor> interceptor)
{
    const QString name = typeName(*interceptor);
    d->compositeInterceptor->addInterceptor(std::move(interceptor));
    print(QStringLiteral("➕ [OrvNetworkManager] 添加请求拦截器: ") + name);
}

void OrvNetworkManager::insertRequestInterceptor(std::shared_ptr<OrvRequestInterceptor> interceptor, qsizetype position)
{
    const QString name = typeName(*interceptor);
    d->compositeInterceptor->insertInterceptor(std::move(interceptor), position);
    print(QStringLiteral("📋 [OrvNetworkManager] 在位置 %1 插入请求拦截器: %2").arg(position).arg(name));
}

void OrvNetworkManager::addResponseInterceptor(std::shared_ptr<OrvResponseInterceptor> interceptor)
{
    const QString name = typeName(*interceptor);
    {
        std::unique_lock guard(d->responseInterceptorsLock);
        d->interceptors.append(std::move(interceptor));
    }
    print(QStringLiteral("➕ [OrvNetworkManager] 添加响应拦截器: ") + name);
}

void OrvNetworkManager::insertResponseInterceptor(std::shared_ptr<OrvResponseInterceptor> interceptor, qsizetype position)
{
    const QString name = typeName(*interceptor);
    {
        std::unique_lock guard(d->responseInterceptorsLock);
        if (position >= 0 && position <= d->interceptors.size())
            d->interceptors.insert(position, std::move(interceptor));
    }
    print(QStringLiteral("📋 [OrvNetworkManager] 在位置 %1 插入响应拦截器: %2").arg(position).arg(name));
}

OrvBasicRequest OrvNetworkManager::shorthand(const OrvHTTPMethod &method, const OrvDomainKey &domainKey, const QString &path,
                                             std::optional<OrvJSONValue> parameters)
{
    return OrvBasicRequest(domainKey, path, method, std::nullopt, std::move(parameters), std::nullopt, std::nullopt, true,
                           std::nullopt, nullptr, nullptr);
}

std::shared_ptr<OrvJSONDecoder> OrvNetworkManager::resolveJSONDecoder(const OrvNetworkRequest &description) const
{
    std::shared_ptr<OrvJSONDecoder> decoder = description.jsonDecoder();
    return decoder ? decoder : d->jsonDecoder;
}

QCoro::Task<OrvRawResponse> OrvNetworkManager::sendData(std::shared_ptr<Private> d,
                                                        std::shared_ptr<const OrvNetworkRequest> description, DataMode mode,
                                                        async::CancellationToken token)
{
    SendPlan plan;
    plan.kind = mode == DataMode::Typed ? SendPlan::Kind::Typed : SendPlan::Kind::Raw;
    co_return rawResponse(
        co_await Private::perform(std::move(d), std::move(description), std::move(plan), false, std::move(token)));
}

QCoro::Task<OrvRawResponse> OrvNetworkManager::sendUpload(std::shared_ptr<Private> d,
                                                          std::shared_ptr<const OrvUploadRequest> description,
                                                          OrvProgressHandler progressHandler, UploadDecoder decode,
                                                          async::CancellationToken token)
{
    SendPlan plan;
    plan.kind = SendPlan::Kind::Upload;
    plan.decodeUpload = std::move(decode);
    plan.progress = std::move(progressHandler);
    plan.upload = description;
    co_return rawResponse(
        co_await Private::perform(std::move(d), std::move(description), std::move(plan), false, std::move(token)));
}

QCoro::Task<OrvRawResponse> OrvNetworkManager::requestRaw(std::shared_ptr<const OrvNetworkRequest> description,
                                                          async::CancellationToken token)
{
    return sendData(d, std::move(description), DataMode::Raw, std::move(token));
}

QCoro::Task<OrvDownloadResponse> OrvNetworkManager::download(std::shared_ptr<const OrvDownloadRequest> description,
                                                             OrvProgressHandler progressHandler, async::CancellationToken token)
{
    return runDownload(d, std::move(description), std::move(progressHandler), std::move(token));
}

QCoro::Task<OrvDownloadResponse> OrvNetworkManager::download(const OrvDownloadRequestBuilder &builder,
                                                             OrvProgressHandler progressHandler, async::CancellationToken token)
{
    return download(builder.build(), std::move(progressHandler), std::move(token));
}

std::shared_ptr<OrvCancelable> OrvNetworkManager::launchCallback(CallbackBody body)
{
    async::CancellationSource source;
    auto cancelable = std::make_shared<OrvTaskCancelable>(source);
    orv::detail::runOnMainThread([weak = std::weak_ptr<Private>(d), body, token = source.token()] {
        OrvNetworkManager manager(weak.lock());
        body(manager, token);
    });
    return cancelable;
}

void OrvNetworkManager::postToContext(QObject *context, std::function<void()> fn)
{
    QMetaObject::invokeMethod(context ? context : QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

std::exception_ptr OrvNetworkManager::goneError()
{
    return std::make_exception_ptr(OrvNetworkError::requestFailed(std::make_exception_ptr(
        async::Error(QStringLiteral("OrvNetworkManager"), -1,
                     QStringLiteral("The network manager was reset or reconfigured before the call started")))));
}
