#include "tools/view-gallery/DashboardWorld.h"

#include "dashboard/DelayedCalls.h"

#include "core/LocalizationManager.h"

#include <QCoroSignal>

namespace {

template<typename T>
QCoro::Task<T> ready(T value)
{
    co_return value;
}

QCoro::Task<void> done()
{
    co_return;
}

} // namespace

DashboardWorld::DashboardWorld()
    : defaults(folder.filePath(QStringLiteral("defaults.json")))
{
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    const auto track = [](const UsageAnalyticsEvent &) {};
    DashboardWindowState::Services services{
        .navigation = {track, [] { return std::optional<QString>(); }, [] {}},
        .history = {[](QUuid) { return ready(true); }, [] { return ready(true); }, [](QList<QUuid>) { return ready(true); },
                    track},
        .feedback = {[this](const QUuid &) { return feedbackContext; }, [this] { return diagnostics(); },
                     [](ResultFeedbackContext, QString, std::optional<QString>, std::optional<ResultFeedbackFlow::Diagnostics>) {
                         return ready(ResultFeedbackFlow::Outcome());
                     }},
        .dictionary = {{}, {}, {}, {}, {}, track, [](DictionaryExitAction) {}},
        .newUser = {
            [] { return UserAuthState::unauthenticated(); }, {}, {}, [] { return std::optional<FissionStatus>(); }, track},
        .actions = {[] { return UserAuthState::unauthenticated(); }, [](bool) { return done(); }, [](bool) { return done(); },
                    [] {
                        return PermissionStates{true, true, false};
                    },
                    [] { return DashboardStateActions::Hotwords(); }},
        .removeActivePersona = {},
        .calendar = {},
        .uptime = {},
    };
    state = std::make_unique<DashboardWindowState>(std::move(services), EventLoopDelayedCalls::shared(), draft, defaults);
}

QCoro::Task<ResultFeedbackFlow::Diagnostics> DashboardWorld::diagnostics()
{
    if (holdDiagnostics)
        co_await qCoro(&m_diagnosticsGate, &DiagnosticsGate::released);
    co_return ResultFeedbackFlow::Diagnostics();
}

#include "moc_DashboardWorld.cpp"
