#pragma once

#include <QString>

#include <exception>
#include <optional>

// The service's business code for content it refuses as sensitive.
inline constexpr qint64 sensitiveContentBusinessCode = 650013;

// The service's message when `error` is its refusal of sensitive content, otherwise nothing. The
// request layer reports the refusal as AppHttpServiceError ServiceError; AgentASRAPIError Server
// carries it too. Without a message from the service, the error's own description.
std::optional<QString> sensitiveContentMessage(const std::exception_ptr &error);
