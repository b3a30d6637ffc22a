#include "services/ConnectivitySetup.h"

#include "core/FeedbackTelemetryStore.h"
#include "core/SettingsStore.h"
#include "core/UrlPathSegments.h"
#include "orv/OrvDomainManager.h"
#include "platform/NetworkPathMonitor.h"
#include "platform/PlatformServices.h"
#include "services/AppDomainKey.h"
#include "services/NetworkDiagnosticsService.h"

namespace ConnectivitySetup {

QUrl recognitionBaseURL(const char *missingDomainMessage)
{
    const std::optional<QString> domain = OrvDomainManager::shared().getDomain(AppDomainKey::asrApiKey);
    const QUrl url = domain ? QUrl(*domain, QUrl::StrictMode) : QUrl();
    if (!url.isValid() || url.isRelative()) {
        // The route probes and the diagnostics then have nothing to reach and fail; the program
        // goes on (the requests of that domain fail with their own errors).
        qCritical("%s", missingDomainMessage);
        return QUrl();
    }
    return appendingPathSegments(url, QStringLiteral("agent-asr"));
}

std::function<QString()> channelProvider(QPointer<SettingsStore> settings)
{
    return [settings] { return settings ? settings->settings().updateChannel : QStringLiteral("App Store"); };
}

NetworkSelector::Configuration selectorConfiguration(QPointer<SettingsStore> settings,
                                                     std::function<std::optional<QString>()> authorizationHeader,
                                                     std::function<void(const QString &source)> recordFailure,
                                                     std::weak_ptr<FeedbackTelemetryStore> telemetry)
{
    NetworkSelector::Configuration configuration;
    configuration.baseURLProvider = [] { return recognitionBaseURL("Missing asrApiKey domain for network selector."); };
    configuration.channelProvider = channelProvider(settings);
    configuration.authHeaderProvider = std::move(authorizationHeader);
    configuration.notifyFallback = [] {};
    configuration.onNetworkFailure = std::move(recordFailure);
    configuration.onTelemetry = [telemetry](const QString &category, const QString &name, const std::optional<QString> &message,
                                            const std::optional<QMap<QString, QString>> &extra) {
        if (const std::shared_ptr<FeedbackTelemetryStore> store = telemetry.lock())
            store->record(category, name, message, extra);
    };
    return configuration;
}

std::unique_ptr<NetworkDiagnosticsService> makeDiagnosticsService(QPointer<SettingsStore> settings,
                                                                  const NetworkSelector &selector,
                                                                  const ConnectivityMonitor &monitor, PlatformBackend backend)
{
    return std::make_unique<NetworkDiagnosticsService>(
        RodaLogger(QStringLiteral("network.diagnostics")),
        [] { return recognitionBaseURL("Missing asrApiKey domain for network diagnostics."); }, channelProvider(settings),
        selector, monitor, [backend] { return makeNetworkPathMonitor(backend); });
}

} // namespace ConnectivitySetup
