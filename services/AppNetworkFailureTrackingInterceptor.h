#pragma once

#include "orv/OrvHTTPHeaders.h"
#include "orv/OrvResponseInterceptor.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class UsageAnalyticsService;

// Watches every response of the REST layer and records one analytics event "apm" for each
// attempt that failed: a transport failure, an HTTP status above 399, or a business code other
// than 0 in the body. The event describes the request and the failure ("sub_event", "url",
// "path", "method", "status_code", "error", "env", "trace", and when known "code", "msg",
// "request_id", "headers"). It never changes the outcome: the answer is always proceed.
//
// Nothing that could let someone act as the user leaves with the event: URLs lose their query
// (a presigned URL's signature lives there), credential headers (Authorization, cookies, tokens,
// signatures, keys) are listed with their value hidden.
class AppNetworkFailureTrackingInterceptor final : public OrvResponseInterceptor
{
public:
    // Without an analytics service nothing is recorded. `maxHeaderLength` caps the header list.
    AppNetworkFailureTrackingInterceptor(std::shared_ptr<UsageAnalyticsService> analyticsService, qsizetype maxHeaderLength);

    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray> data, std::optional<OrvHTTPResponse> response,
                                              std::exception_ptr error,
                                              std::shared_ptr<const OrvNetworkRequest> request) override;

    // What a failed response's body tells: its business code, message and trace.
    struct BodyFacts
    {
        std::optional<qint64> code;
        std::optional<QString> message;
        std::optional<QString> trace;
    };

private:
    static BodyFacts parseFailureBody(const std::optional<QByteArray> &body);
    static QString requestURLString(const OrvNetworkRequest &request);
    QString headerSummary(const std::optional<OrvHTTPHeaders> &headers) const;
    QMap<QString, QString> parameters(const OrvNetworkRequest &request, const std::optional<qint64> &status,
                                      const std::exception_ptr &transportError, const BodyFacts &facts) const;

    std::shared_ptr<UsageAnalyticsService> m_analyticsService;
    qsizetype m_maxHeaderLength;
};
