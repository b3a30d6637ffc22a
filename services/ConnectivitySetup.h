#pragma once

#include "platform/PlatformBackend.h"
#include "services/NetworkSelector.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ConnectivityMonitor;
class FeedbackTelemetryStore;
class NetworkDiagnosticsService;
class SettingsStore;

// How the composition root wires the route selector and the diagnostics report to the rest of
// the program.
namespace ConnectivitySetup {

// The recognition service's base: the "asrApiKey" domain of the current environment with the
// segment "agent-asr" appended. A missing or unparsable domain (a configuration error) is logged
// with `missingDomainMessage` and gives an empty URL.
QUrl recognitionBaseURL(const char *missingDomainMessage);

// The settings' update channel while the store lives; "App Store" once it is gone.
std::function<QString()> channelProvider(QPointer<SettingsStore> settings);

// The selector's configuration: the recognition base and the channel, the given authorization
// header, a logger of category "network.selector", a fallback notification that does nothing,
// the given failure callback (the automatic feedback's failure count), and the telemetry store,
// held weakly.
NetworkSelector::Configuration selectorConfiguration(QPointer<SettingsStore> settings,
                                                     std::function<std::optional<QString>()> authorizationHeader,
                                                     std::function<void(const QString &source)> recordFailure,
                                                     std::weak_ptr<FeedbackTelemetryStore> telemetry);

// The diagnostics report, with a logger of category "network.diagnostics" and a new path
// monitor of `backend` for each run.
std::unique_ptr<NetworkDiagnosticsService> makeDiagnosticsService(QPointer<SettingsStore> settings,
                                                                  const NetworkSelector &selector,
                                                                  const ConnectivityMonitor &monitor, PlatformBackend backend);

} // namespace ConnectivitySetup
