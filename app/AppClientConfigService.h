#pragma once

#include "app/StartupCampaignClientConfigPayload.h"

#include "core/RodaLogger.h"

#include <QCoroTask>

#include <chrono>

// The service's client configuration (GET "/agent-asr/app/client-config" on the "asrApiKey"
// host), asked once with a time limit (one second in the program) so that a slow service cannot
// hold the start-up.
class AppClientConfigService
{
public:
    static inline const QString path = QStringLiteral("/agent-asr/app/client-config");
    static constexpr std::chrono::milliseconds defaultRequestTimeout{1000};

    explicit AppClientConfigService(std::chrono::milliseconds requestTimeout = defaultRequestTimeout);

    const RodaLogger &logger() const { return m_logger; }

    // Throws what the request layer throws (transport, status, envelope, decoding, time-out).
    QCoro::Task<StartupCampaignClientConfigPayload> fetchStartupCampaignConfig() const;

private:
    RodaLogger m_logger;
    std::chrono::milliseconds m_requestTimeout;
};
