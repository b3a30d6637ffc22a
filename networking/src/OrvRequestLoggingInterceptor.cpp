#include "orv/OrvRequestLoggingInterceptor.h"

#include "OrvLogTable.h"
#include "OrvPrint.h"
#include "orv/OrvNetworkError.h"

using orv::detail::LogFormat;

struct OrvRequestLoggingInterceptor::Private
{
    LogFormat format;
};

OrvRequestLoggingInterceptor::OrvRequestLoggingInterceptor(qint64 maxBodyLength, bool prettyPrintedJSON, bool includeHeaders,
                                                           qint64 maxValueWidth)
    : d(std::make_unique<Private>(Private{{maxBodyLength, prettyPrintedJSON, includeHeaders, maxValueWidth}}))
{
}

OrvRequestLoggingInterceptor::~OrvRequestLoggingInterceptor() = default;

void OrvRequestLoggingInterceptor::adapt(OrvURLRequest request, AdaptCompletion completion)
{
    QList<QPair<QString, QString>> headers;
    for (const auto &[name, value] : request.headers)
        headers.append({name, value});
    const LogFormat &format = d->format;
    orv::detail::print(format.makeTable(
        QStringLiteral("📤 [OrvNetwork] 请求开始"),
        {{QStringLiteral("URL"), request.url.isEmpty() ? QStringLiteral("Unknown") : request.url.toString(QUrl::FullyEncoded)},
         {QStringLiteral("Method"),
          request.method.rawValue().isEmpty() ? QStringLiteral("Unknown") : QString::fromLatin1(request.method.rawValue())},
         {QStringLiteral("Headers"), format.includeHeaders ? format.formatHeaders(headers) : QStringLiteral("Hidden")},
         {QStringLiteral("Body"), format.formatBody(request.body)}}));
    completion(OrvAdaptResult::success(std::move(request)));
}

void OrvRequestLoggingInterceptor::retry(const OrvClientRequest &request, std::exception_ptr error, RetryCompletion completion)
{
    const bool hasURL = request.urlRequest && !request.urlRequest->url.isEmpty();
    orv::detail::print(d->format.makeTable(
        QStringLiteral("🔄 [OrvNetwork] 请求失败"),
        {{QStringLiteral("URL"), hasURL ? request.urlRequest->url.toString(QUrl::FullyEncoded) : QStringLiteral("Unknown")},
         {QStringLiteral("RetryCount"), QString::number(request.retryCount)},
         {QStringLiteral("Error"), OrvNetworkError::describe(error)}}));
    completion(OrvRetryDecision::doNotRetry());
}
