#pragma once

#include "orv/OrvCancelable.h"
#include "orv/OrvDownloadRequest.h"
#include "orv/OrvDownloadRequestBuilder.h"
#include "orv/OrvDownloadResponse.h"
#include "orv/OrvExport.h"
#include "orv/OrvJSONDecoder.h"
#include "orv/OrvNetworkConfiguration.h"
#include "orv/OrvNetworkError.h"
#include "orv/OrvNetworkRequest.h"
#include "orv/OrvProgress.h"
#include "orv/OrvRequestBuilder.h"
#include "orv/OrvResponse.h"
#include "orv/OrvResult.h"
#include "orv/OrvUploadRequest.h"
#include "orv/OrvUploadRequestBuilder.h"

#include "async/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

// The library's entry point for sending requests. configure() makes the shared instance from a
// configuration; shared() reaches it (a programming error, ending the process, before that).
// A reconfigured or reset manager lives on until the calls started on it have ended, and they
// end as they would have; do not keep the reference that shared() returns across configure() or
// reset().
//
// Threads: the manager's network objects live on the main thread, where responses, progress
// and interceptors run; the event loop must be running for calls to complete. The coroutine
// calls are made and awaited on the main thread. The callback-style calls may be made from any
// thread: the completion runs on the thread of `callbackContext` (the main thread when null),
// never before the call has returned, exactly once, unless the context was destroyed.
//
// Cancellation: the token's cancellation (or the handle's cancel()) ends the first send of a call
// at once, whatever it awaits: its reply, which is aborted, a request interceptor's adapt or retry
// decision, or the delay before a retry. The response interceptors still see the cancelled
// outcome, and the call ends with OrvNetworkError RequestFailed ("Cancelled", -999), whose
// isCancellation() is true. Once a response has arrived, a repetition asked for by an interceptor
// goes ahead regardless.
//
// A call that stops waiting for an interceptor's completion (adapt, retry, handleRetry) drops it
// when it comes. What the interceptor started in order to complete, a coroutine of its own for
// instance, is not the call's: the call neither ends it nor waits for it, and the interceptor must
// see it end (a call of this library that it awaits ends like any other).
//
// Typed results: T is decoded from the body through OrvJSONDecodable<T> (see OrvJSONDecoder.h)
// with the request's JSON decoder, or the configuration's.
class ORV_EXPORT OrvNetworkManager
{
public:
    template<typename V>
    using Completion = std::function<void(OrvResult<V>)>;

    static void configure(const OrvNetworkConfiguration &configuration);
    static OrvNetworkManager &shared();
    static void reset();
    // The end of the process's network use, on the main thread: finishes every HTTP session of the
    // library, the shared manager's and those of managers still held. Every call in flight ends
    // cancelled, whatever it awaits: its reply, a request interceptor's adapt or retry decision,
    // the delay before a retry, or, once a response interceptor asked for a repetition, the delay
    // before it and the interceptor's handleRetry() (the repetition is not sent then). Nothing is
    // sent or retried any more, and each session's QNetworkAccessManager, with its replies,
    // connections and thread, is destroyed at once, also when the event loop has not run since the
    // calls were made; the event loop may run again afterwards. The coroutine calls ended so resume
    // inside this call, once every session is finished, through their response interceptors to what
    // awaits them, which must all still be there: call it before the objects that make calls go.
    // A call whose resumption was already posted to the event loop (its retry's delay ran out in the
    // loop's last pass, say) resumes when that runs, or at once with async::resumePostedWaitsNow().
    // A response interceptor's intercept() is awaited to its end, as always: one that waits on
    // anything but this library's calls keeps its call waiting. Callback-style completions still
    // arrive through their context's event loop. The shared manager stays, and a call made on it
    // afterwards ends cancelled, unsent, without its request interceptors; reset() it before the
    // application object goes. A manager configured afterwards works as usual.
    static void finishAllSessions();

    ~OrvNetworkManager();
    OrvNetworkManager(const OrvNetworkManager &) = delete;
    OrvNetworkManager &operator=(const OrvNetworkManager &) = delete;

    // Interceptors added later run after those of the configuration, from the next send on.
    void addRequestInterceptor(std::shared_ptr<OrvRequestInterceptor> interceptor);
    void insertRequestInterceptor(std::shared_ptr<OrvRequestInterceptor> interceptor, qsizetype position);
    void addResponseInterceptor(std::shared_ptr<OrvResponseInterceptor> interceptor);
    // 0 <= position <= count; any other position leaves the list unchanged.
    void insertResponseInterceptor(std::shared_ptr<OrvResponseInterceptor> interceptor, qsizetype position);

    // Typed calls: the body decoded into T.
    template<typename T, OrvNetworkRequestType R>
    QCoro::Task<OrvResponse<T>> request(R description, async::CancellationToken token = {})
    {
        return request<T>(share(std::move(description)), std::move(token));
    }
    template<typename T>
    QCoro::Task<OrvResponse<T>> request(std::shared_ptr<const OrvNetworkRequest> description, async::CancellationToken token = {})
    {
        std::shared_ptr<OrvJSONDecoder> decoder = resolveJSONDecoder(*description);
        return decodeResponse<T>(sendData(d, std::move(description), DataMode::Typed, std::move(token)), std::move(decoder));
    }
    template<typename T>
    QCoro::Task<OrvResponse<T>> request(const OrvRequestBuilder &builder, async::CancellationToken token = {})
    {
        return request<T>(builder.build(), std::move(token));
    }

    // Raw calls: the undecoded body. An empty body is accepted for 204, 205, HEAD and PUT.
    template<OrvNetworkRequestType R>
    QCoro::Task<OrvRawResponse> requestRaw(R description, async::CancellationToken token = {})
    {
        return requestRaw(share(std::move(description)), std::move(token));
    }
    QCoro::Task<OrvRawResponse> requestRaw(std::shared_ptr<const OrvNetworkRequest> description,
                                           async::CancellationToken token = {});

    // Shorthand calls: parameters as a query string (GET, DELETE) or a JSON body (POST, PUT).
    template<typename T>
    QCoro::Task<OrvResponse<T>> get(const OrvDomainKey &domainKey, const QString &path,
                                    std::optional<OrvJSONValue> parameters = std::nullopt, async::CancellationToken token = {})
    {
        return request<T>(shorthand(OrvHTTPMethod::get(), domainKey, path, std::move(parameters)), std::move(token));
    }
    template<typename T>
    QCoro::Task<OrvResponse<T>> post(const OrvDomainKey &domainKey, const QString &path,
                                     std::optional<OrvJSONValue> parameters = std::nullopt, async::CancellationToken token = {})
    {
        return request<T>(shorthand(OrvHTTPMethod::post(), domainKey, path, std::move(parameters)), std::move(token));
    }
    template<typename T>
    QCoro::Task<OrvResponse<T>> put(const OrvDomainKey &domainKey, const QString &path,
                                    std::optional<OrvJSONValue> parameters = std::nullopt, async::CancellationToken token = {})
    {
        return request<T>(shorthand(OrvHTTPMethod::put(), domainKey, path, std::move(parameters)), std::move(token));
    }
    template<typename T>
    QCoro::Task<OrvResponse<T>> deleteRequest(const OrvDomainKey &domainKey, const QString &path,
                                              std::optional<OrvJSONValue> parameters = std::nullopt,
                                              async::CancellationToken token = {})
    {
        return request<T>(shorthand(OrvHTTPMethod::deleteMethod(), domainKey, path, std::move(parameters)), std::move(token));
    }

    // Callback-style calls.
    template<typename T, OrvNetworkRequestType R>
    std::shared_ptr<OrvCancelable> request(R description, QObject *callbackContext, Completion<OrvResponse<T>> completion)
    {
        auto shared = share(std::move(description));
        return startCallback<OrvResponse<T>>(
            [shared](OrvNetworkManager &manager, async::CancellationToken token) { return manager.request<T>(shared, token); },
            callbackContext, std::move(completion));
    }
    template<typename T>
    std::shared_ptr<OrvCancelable> request(const OrvRequestBuilder &builder, QObject *callbackContext,
                                           Completion<OrvResponse<T>> completion)
    {
        return request<T>(builder.build(), callbackContext, std::move(completion));
    }
    template<OrvNetworkRequestType R>
    std::shared_ptr<OrvCancelable> requestRaw(R description, QObject *callbackContext, Completion<OrvRawResponse> completion)
    {
        auto shared = share(std::move(description));
        return startCallback<OrvRawResponse>(
            [shared](OrvNetworkManager &manager, async::CancellationToken token) { return manager.requestRaw(shared, token); },
            callbackContext, std::move(completion));
    }
    template<typename T>
    std::shared_ptr<OrvCancelable> get(const OrvDomainKey &domainKey, const QString &path, std::optional<OrvJSONValue> parameters,
                                       QObject *callbackContext, Completion<OrvResponse<T>> completion)
    {
        return request<T>(shorthand(OrvHTTPMethod::get(), domainKey, path, std::move(parameters)), callbackContext,
                          std::move(completion));
    }
    template<typename T>
    std::shared_ptr<OrvCancelable> post(const OrvDomainKey &domainKey, const QString &path,
                                        std::optional<OrvJSONValue> parameters, QObject *callbackContext,
                                        Completion<OrvResponse<T>> completion)
    {
        return request<T>(shorthand(OrvHTTPMethod::post(), domainKey, path, std::move(parameters)), callbackContext,
                          std::move(completion));
    }
    template<typename T>
    std::shared_ptr<OrvCancelable> put(const OrvDomainKey &domainKey, const QString &path, std::optional<OrvJSONValue> parameters,
                                       QObject *callbackContext, Completion<OrvResponse<T>> completion)
    {
        return request<T>(shorthand(OrvHTTPMethod::put(), domainKey, path, std::move(parameters)), callbackContext,
                          std::move(completion));
    }
    template<typename T>
    std::shared_ptr<OrvCancelable> deleteRequest(const OrvDomainKey &domainKey, const QString &path,
                                                 std::optional<OrvJSONValue> parameters, QObject *callbackContext,
                                                 Completion<OrvResponse<T>> completion)
    {
        return request<T>(shorthand(OrvHTTPMethod::deleteMethod(), domainKey, path, std::move(parameters)), callbackContext,
                          std::move(completion));
    }

    // Downloads: the body streamed to the destination file. Progress arrives on the main thread.
    QCoro::Task<OrvDownloadResponse> download(std::shared_ptr<const OrvDownloadRequest> description,
                                              OrvProgressHandler progressHandler, async::CancellationToken token = {});
    template<OrvDownloadRequestType R>
    QCoro::Task<OrvDownloadResponse> download(R description, OrvProgressHandler progressHandler,
                                              async::CancellationToken token = {})
    {
        return download(std::shared_ptr<const OrvDownloadRequest>(std::make_shared<R>(std::move(description))),
                        std::move(progressHandler), std::move(token));
    }
    QCoro::Task<OrvDownloadResponse> download(const OrvDownloadRequestBuilder &builder, OrvProgressHandler progressHandler,
                                              async::CancellationToken token = {});
    std::shared_ptr<OrvCancelable> download(std::shared_ptr<const OrvDownloadRequest> description,
                                            OrvProgressHandler progressHandler, QObject *callbackContext,
                                            Completion<OrvDownloadResponse> completion)
    {
        return startCallback<OrvDownloadResponse>(
            [description, progressHandler](OrvNetworkManager &manager, async::CancellationToken token) {
                return manager.download(description, progressHandler, std::move(token));
            },
            callbackContext, std::move(completion));
    }
    template<OrvDownloadRequestType R>
    std::shared_ptr<OrvCancelable> download(R description, OrvProgressHandler progressHandler, QObject *callbackContext,
                                            Completion<OrvDownloadResponse> completion)
    {
        return download(std::shared_ptr<const OrvDownloadRequest>(std::make_shared<R>(std::move(description))),
                        std::move(progressHandler), callbackContext, std::move(completion));
    }
    std::shared_ptr<OrvCancelable> download(const OrvDownloadRequestBuilder &builder, OrvProgressHandler progressHandler,
                                            QObject *callbackContext, Completion<OrvDownloadResponse> completion)
    {
        return download(std::shared_ptr<const OrvDownloadRequest>(std::make_shared<OrvDownloadRequestImpl>(builder.build())),
                        std::move(progressHandler), callbackContext, std::move(completion));
    }

    // Uploads: a multipart form; the answer decoded into T by the HTTP client, so a body that
    // does not decode ends as RequestFailed carrying the decoding error. Progress arrives on the
    // main thread.
    template<typename T>
    QCoro::Task<OrvUploadResponse<T>> upload(std::shared_ptr<const OrvUploadRequest> description,
                                             OrvProgressHandler progressHandler, async::CancellationToken token = {})
    {
        std::shared_ptr<OrvJSONDecoder> decoder = resolveJSONDecoder(*description);
        auto decoded = std::make_shared<std::optional<T>>();
        UploadDecoder decode = [decoder, decoded](const QByteArray *body) {
            decoded->reset();
            decoded->emplace(
                OrvJSONDecodable<T>::fromJson(body ? decoder->parse(*body) : QJsonValue(QJsonValue::Null), *decoder));
        };
        return finishUpload<T>(
            sendUpload(d, std::move(description), std::move(progressHandler), std::move(decode), std::move(token)),
            std::move(decoded));
    }
    template<typename T, OrvUploadRequestType R>
    QCoro::Task<OrvUploadResponse<T>> upload(R description, OrvProgressHandler progressHandler,
                                             async::CancellationToken token = {})
    {
        return upload<T>(std::shared_ptr<const OrvUploadRequest>(std::make_shared<R>(std::move(description))),
                         std::move(progressHandler), std::move(token));
    }
    template<typename T>
    QCoro::Task<OrvUploadResponse<T>> upload(const OrvUploadRequestBuilder &builder, OrvProgressHandler progressHandler,
                                             async::CancellationToken token = {})
    {
        return upload<T>(builder.build(), std::move(progressHandler), std::move(token));
    }
    template<typename T, OrvUploadRequestType R>
    std::shared_ptr<OrvCancelable> upload(R description, OrvProgressHandler progressHandler, QObject *callbackContext,
                                          Completion<OrvUploadResponse<T>> completion)
    {
        auto shared = std::shared_ptr<const OrvUploadRequest>(std::make_shared<R>(std::move(description)));
        return startCallback<OrvUploadResponse<T>>(
            [shared, progressHandler](OrvNetworkManager &manager, async::CancellationToken token) {
                return manager.upload<T>(shared, progressHandler, token);
            },
            callbackContext, std::move(completion));
    }
    template<typename T>
    std::shared_ptr<OrvCancelable> upload(const OrvUploadRequestBuilder &builder, OrvProgressHandler progressHandler,
                                          QObject *callbackContext, Completion<OrvUploadResponse<T>> completion)
    {
        return upload<T>(builder.build(), std::move(progressHandler), callbackContext, std::move(completion));
    }

    struct ORV_NO_EXPORT Private;

private:
    enum class DataMode {
        Typed,
        Raw,
    };
    // Decodes an upload's body (null: an accepted empty body); throws when it does not fit.
    using UploadDecoder = std::function<void(const QByteArray *body)>;
    // Starts a callback-style call; `manager` has no private data when it was released before
    // the call could start.
    using CallbackBody = std::function<void(OrvNetworkManager &manager, async::CancellationToken token)>;

    explicit OrvNetworkManager(std::shared_ptr<Private> d);

    template<OrvNetworkRequestType R>
    static std::shared_ptr<const OrvNetworkRequest> share(R description)
    {
        return std::make_shared<R>(std::move(description));
    }
    static OrvBasicRequest shorthand(const OrvHTTPMethod &method, const OrvDomainKey &domainKey, const QString &path,
                                     std::optional<OrvJSONValue> parameters);
    std::shared_ptr<OrvJSONDecoder> resolveJSONDecoder(const OrvNetworkRequest &description) const;

    static QCoro::Task<OrvRawResponse> sendData(std::shared_ptr<Private> d, std::shared_ptr<const OrvNetworkRequest> description,
                                                DataMode mode, async::CancellationToken token);
    static QCoro::Task<OrvRawResponse> sendUpload(std::shared_ptr<Private> d, std::shared_ptr<const OrvUploadRequest> description,
                                                  OrvProgressHandler progressHandler, UploadDecoder decode,
                                                  async::CancellationToken token);

    template<typename T>
    static QCoro::Task<OrvResponse<T>> decodeResponse(QCoro::Task<OrvRawResponse> call, std::shared_ptr<OrvJSONDecoder> decoder)
    {
        OrvRawResponse raw = co_await std::move(call);
        std::optional<T> data;
        try {
            data.emplace(decoder->template decode<T>(raw.data));
        } catch (...) {
            throw OrvNetworkError::decodingFailed(std::current_exception());
        }
        co_return OrvResponse<T>{std::move(*data), raw.statusCode, std::move(raw.headers), raw.metrics};
    }

    template<typename T>
    static QCoro::Task<OrvUploadResponse<T>> finishUpload(QCoro::Task<OrvRawResponse> call,
                                                          std::shared_ptr<std::optional<T>> decoded)
    {
        OrvRawResponse raw = co_await std::move(call);
        co_return OrvUploadResponse<T>{OrvResponse<T>{std::move(**decoded), raw.statusCode, std::move(raw.headers), raw.metrics}};
    }

    // Runs `call` on the main thread under a new cancellation source and hands its outcome to
    // `completion` on the context's thread.
    template<typename V>
    std::shared_ptr<OrvCancelable> startCallback(
        std::function<QCoro::Task<V>(OrvNetworkManager &, async::CancellationToken)> call, QObject *callbackContext,
        Completion<V> completion)
    {
        QPointer<QObject> context(callbackContext);
        const bool hasContext = callbackContext != nullptr;
        return launchCallback(
            [call, context, hasContext, completion](OrvNetworkManager &manager, async::CancellationToken token) {
                if (!manager.d)
                    deliver<V>(OrvResult<V>(goneError()), context, hasContext, completion);
                else
                    forward<V>(call(manager, std::move(token)), context, hasContext, completion);
            });
    }

    template<typename V>
    static QCoro::Task<void> forward(QCoro::Task<V> call, QPointer<QObject> context, bool hasContext, Completion<V> completion)
    {
        std::exception_ptr error;
        std::optional<V> value;
        try {
            value.emplace(co_await std::move(call));
        } catch (...) {
            error = std::current_exception();
        }
        deliver<V>(error ? OrvResult<V>(error) : OrvResult<V>(std::move(*value)), context, hasContext, completion);
    }

    // A completion with its outcome, as posted to the context's thread. A type of its own, hidden:
    // a lambda's type info would be exported with every instantiation that the library makes.
    template<typename V>
    struct ORV_NO_EXPORT Delivery
    {
        Completion<V> completion;
        OrvResult<V> result;
        void operator()() const { completion(result); }
    };

    template<typename V>
    static void deliver(OrvResult<V> result, QPointer<QObject> context, bool hasContext, Completion<V> completion)
    {
        if (hasContext && !context)
            return;
        postToContext(context, Delivery<V>{std::move(completion), std::move(result)});
    }

    std::shared_ptr<OrvCancelable> launchCallback(CallbackBody body);
    static void postToContext(QObject *context, std::function<void()> fn);
    static std::exception_ptr goneError();

    std::shared_ptr<Private> d;
};
