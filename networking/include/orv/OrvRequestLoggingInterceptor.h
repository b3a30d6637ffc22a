#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvRequestInterceptor.h"

#include <memory>

// Prints every outgoing request and every failed one as a framed table on standard output.
// Changes nothing and never asks for a retry.
class ORV_EXPORT OrvRequestLoggingInterceptor : public OrvRequestInterceptor
{
public:
    // maxBodyLength: characters of a body shown (not negative); maxValueWidth: display cells of
    // the value column (at least 1).
    OrvRequestLoggingInterceptor(qint64 maxBodyLength, bool prettyPrintedJSON, bool includeHeaders, qint64 maxValueWidth);
    ~OrvRequestLoggingInterceptor() override;

    void adapt(OrvURLRequest request, AdaptCompletion completion) override;
    void retry(const OrvClientRequest &request, std::exception_ptr error, RetryCompletion completion) override;

private:
    struct ORV_NO_EXPORT Private;
    std::unique_ptr<Private> d;
};
