#include "input/output/PolisherConfiguration.h"

#include "core/RodaLogger.h"
#include "core/UrlPathSegments.h"
#include "core/VozoZovurido.h"

#include <orv/OrvDomainManager.h>

std::optional<PolisherConfiguration> PolisherConfiguration::fromSettings(const VozoZovurido &settings, const RodaLogger &logger)
{
    const std::optional<QString> base = OrvDomainManager::shared().getDomain(QStringLiteral("asrApiKey"));
    const QUrl baseURL = base ? QUrl(*base, QUrl::StrictMode) : QUrl();
    if (!baseURL.isValid() || baseURL.scheme().isEmpty() || baseURL.host().isEmpty()) {
        logger.error(QStringLiteral("Missing asrApiKey domain for polisher configuration."));
        return std::nullopt;
    }
    return PolisherConfiguration{
        appendingPathSegments(appendingPathSegments(baseURL, QStringLiteral("agent-asr")), QStringLiteral("proxy/polish")),
        settings.polisherModelName,
        settings.polisherTemperature,
        settings.polisherMaxTokens,
        settings.privacyModeEnabled,
        settings.enableRemotePolisher,
        settings.polisherBaseInstruction,
        settings.voiceCommandSystemInstruction,
        settings.polisherCustomInstruction};
}
