// The dashboard's share of one dictation with 1,000 records loaded in the history: the window
// state takes the new history (one record more on top) and the new totals, and the history panel
// follows, until the event loop has laid it out. Once with the page at its top (the panel has
// built the days near the view only) and once after scrolling through the whole history (every
// day built). Medians over the iterations, in milliseconds.
#include "tests/support/TestEnvironment.h"

#include "dashboard/DashboardWindowState.h"
#include "dashboard/DelayedCalls.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dictation/RodaRetryCenter.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "speech/OfflineRecordingStore.h"
#include "ui/dashboard/history/HistoryPanelView.h"
#include "ui/dashboard/history/RodaMessageRow.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStore.h"

#include "core/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int recordsPerDay = 20;

UsageHistoryPresentation record(const QDateTime &when, int index)
{
    UsageHistoryPresentation item;
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("Dictation %1").arg(index);
    item.snippet = QStringLiteral("A sentence of an ordinary length that somebody dictated into an editor, number %1.")
                       .arg(index);
    item.timestampDate = when;
    item.isSuccessful = true;
    return item;
}

void processEvents()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

void BM_DictationDashboardUpdate(benchmark::State &state)
{
    const bool scrolledThrough = state.range(1) != 0;
    TestEnvironment environment;
    UserDefaults defaults(environment.settingsFilePath());
    UsageStore usageStore(defaults, QStringLiteral("device-1"));
    UsageDashboardViewModel usage(usageStore, nullptr, nullptr, RodaLogger(QStringLiteral("usage.dashboard")));
    OfflineRecordingStore offline(environment.root() + QStringLiteral("/offline"));
    RodaRetryCenter retryCenter(offline, usageStore);
    InMemoryPasteboard pasteboard;
    DictionaryDraftRuntimeStore draft;
    // Signed out: the window's actions ask nothing of the service. Each row asks the usage model
    // whether it can take feedback, as in the program.
    DashboardWindowState::Services services;
    services.actions.authState = services.newUser.authState = [] { return UserAuthState::unauthenticated(); };
    services.feedback.resultFeedbackContext = [&usage](const QUuid &id) { return usage.resultFeedbackContext(id); };
    DashboardWindowState window(std::move(services), EventLoopDelayedCalls::shared(), draft, defaults);

    QList<UsageHistoryPresentation> items;
    const QDateTime now = QDateTime::currentDateTime();
    for (int index = 0; index < state.range(0); ++index)
        items.append(record(now.addDays(-index / recordsPerDay).addSecs(-index), index));
    window.history.updateMessages(items);

    QScrollArea area;
    area.setWidgetResizable(true);
    auto *panel = new HistoryPanelView(window, {usage, retryCenter, pasteboard, [] { return QStringLiteral("fn"); }, {}});
    area.setWidget(panel);
    area.resize(900, 700);
    area.show();
    processEvents();
    if (scrolledThrough) {
        while (panel->rows().size() < items.size()) {
            area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
            processEvents();
        }
        area.verticalScrollBar()->setValue(0);
        processEvents();
    }

    std::vector<double> times;
    qint64 count = items.size();
    for (auto _ : state) {
        items.prepend(record(QDateTime::currentDateTime(), int(items.size())));
        ++count;
        const Clock::time_point start = Clock::now();
        window.history.updateMessages(items);
        window.history.refreshHomeStatCardModels({count, count * 12, count * 4.5, count * 3.0});
        processEvents();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    state.counters["update_ms"] = times[times.size() / 2];
    state.counters["rows_built"] = double(panel->rows().size());
}

} // namespace

BENCHMARK(BM_DictationDashboardUpdate)->Args({1000, 0})->Args({1000, 1})->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "com.kesto.agent.*.info=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
