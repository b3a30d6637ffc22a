#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvResponseInterceptor.h"

#include <memory>

// Prints every response as a framed table on standard output and lets it proceed.
class ORV_EXPORT OrvResponseLoggingInterceptor : public OrvResponseInterceptor
{
public:
    OrvResponseLoggingInterceptor(qint64 maxBodyLength, bool prettyPrintedJSON, bool includeHeaders, qint64 maxValueWidth);
    ~OrvResponseLoggingInterceptor() override;

    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray> data, std::optional<OrvHTTPResponse> response,
                                              std::exception_ptr error,
                                              std::shared_ptr<const OrvNetworkRequest> request) override;

private:
    struct ORV_NO_EXPORT Private;
    std::unique_ptr<Private> d;
};
