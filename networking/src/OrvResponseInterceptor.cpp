#include "orv/OrvResponseInterceptor.h"

OrvResponseInterceptor::~OrvResponseInterceptor() = default;

void OrvResponseInterceptor::handleRetry(std::shared_ptr<const OrvNetworkRequest>, std::optional<QByteArray>,
                                         RetryCompletion completion)
{
    completion(nullptr);
}
