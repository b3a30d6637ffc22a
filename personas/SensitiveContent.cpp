#include "personas/SensitiveContent.h"

#include "services/AgentASRAPIError.h"
#include "services/AppHttpServiceError.h"

std::optional<QString> sensitiveContentMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AgentASRAPIError &apiError) {
        if (apiError.kind() == AgentASRAPIError::Kind::Server && apiError.serverCode() == sensitiveContentBusinessCode)
            return apiError.message();
    } catch (const AppHttpServiceError &serviceError) {
        if (serviceError.kind() == AppHttpServiceError::Kind::ServiceError
            && serviceError.serviceCode() == sensitiveContentBusinessCode)
            return serviceError.message().value_or(serviceError.errorDescription());
    } catch (...) {
    }
    return std::nullopt;
}
