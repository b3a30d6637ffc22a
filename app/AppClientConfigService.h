#pragma once

#include "app/StartupCampaignClientConfigPayload.h"

#include "core/RodaLogger.h"

#include <QCoroTask>

// The service's client configuration (GET "/agent-asr/app/client-config" on the "asrApiKey"
// host), asked once with a time limit of one second so that a slow service cannot hold the
// start-up.
class AppClientConfigService
{
public:
    static inline const QString path = QStringLiteral("/agent-asr/app/client-config");

    AppClientConfigService();

    const RodaLogger &logger() const { return m_logger; }

    // Throws what the request layer throws (transport, status, envelope, decoding, time-out).
    static QCoro::Task<StartupCampaignClientConfigPayload> fetchStartupCampaignConfig();

private:
    RodaLogger m_logger;
};
