#include "orv/OrvResponseLoggingInterceptor.h"

#include "OrvLogTable.h"
#include "OrvPrint.h"
#include "orv/OrvNetworkError.h"

using orv::detail::LogFormat;

struct OrvResponseLoggingInterceptor::Private
{
    LogFormat format;
};

OrvResponseLoggingInterceptor::OrvResponseLoggingInterceptor(qint64 maxBodyLength, bool prettyPrintedJSON, bool includeHeaders,
                                                             qint64 maxValueWidth)
    : d(std::make_unique<Private>(Private{{maxBodyLength, prettyPrintedJSON, includeHeaders, maxValueWidth}}))
{
}

OrvResponseLoggingInterceptor::~OrvResponseLoggingInterceptor() = default;

QCoro::Task<OrvInterceptResult> OrvResponseLoggingInterceptor::intercept(std::optional<QByteArray> data,
                                                                         std::optional<OrvHTTPResponse> response,
                                                                         std::exception_ptr error,
                                                                         std::shared_ptr<const OrvNetworkRequest> request)
{
    const LogFormat &format = d->format;
    const QString domainKey = request->domainKey().rawValue();
    const bool hasURL = response && response->url && !response->url->isEmpty();
    QString headers = QStringLiteral("Hidden");
    if (format.includeHeaders) {
        QList<QPair<QString, QString>> fields;
        if (response) {
            for (auto header = response->headers.cbegin(); header != response->headers.cend(); ++header)
                fields.append({header.key(), header.value()});
        }
        headers = format.formatHeaders(fields);
    }
    orv::detail::print(format.makeTable(
        QStringLiteral("📥 [OrvNetwork] 响应结束"),
        {{QStringLiteral("URL"), hasURL ? response->url->toString(QUrl::FullyEncoded) : domainKey + request->path()},
         {QStringLiteral("Method"), QString::fromLatin1(request->method().rawValue())},
         {QStringLiteral("DomainKey"), domainKey},
         {QStringLiteral("Path"), request->path()},
         {QStringLiteral("StatusCode"), response ? QString::number(response->statusCode) : QStringLiteral("N/A")},
         {QStringLiteral("Error"), error ? OrvNetworkError::describe(error) : QStringLiteral("None")},
         {QStringLiteral("Headers"), headers},
         {QStringLiteral("Body"), format.formatBody(data)}}));
    co_return OrvInterceptResult::proceed();
}
