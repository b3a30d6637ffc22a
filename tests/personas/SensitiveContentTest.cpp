#include "personas/SensitiveContent.h"

#include "services/AgentASRAPIError.h"
#include "services/AppHttpServiceError.h"

#include "orv/OrvNetworkError.h"

#include <gtest/gtest.h>

TEST(SensitiveContentTest, YieldsTheServicesMessageForItsSensitiveContentCodeOnly)
{
    const auto message = [](auto error) { return sensitiveContentMessage(std::make_exception_ptr(error)); };
    const QString text = QStringLiteral("内容包含敏感信息");

    EXPECT_EQ(message(AppHttpServiceError::serviceError(650013, text)), text);
    EXPECT_EQ(message(AgentASRAPIError::server(650013, text, std::nullopt)), text);
    EXPECT_EQ(message(AgentASRAPIError::server(650013, QString(), std::nullopt)), QString());
    // Without a message from the service the user still reads why.
    EXPECT_EQ(message(AppHttpServiceError::serviceError(650013, std::nullopt)),
              AppHttpServiceError::serviceError(650013, std::nullopt).errorDescription());

    EXPECT_EQ(message(AppHttpServiceError::serviceError(650012, text)), std::nullopt);
    EXPECT_EQ(message(AgentASRAPIError::server(400, text, std::nullopt)), std::nullopt);
    EXPECT_EQ(message(AgentASRAPIError::missingData()), std::nullopt);
    EXPECT_EQ(message(AppHttpServiceError::invalidResponse()), std::nullopt);
    EXPECT_EQ(message(OrvNetworkError::statusCode(650013)), std::nullopt);
    EXPECT_EQ(message(std::runtime_error("other")), std::nullopt);
}
