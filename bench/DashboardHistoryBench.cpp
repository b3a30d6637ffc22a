// The dashboard's history with 1,000 records, medians over the iterations in milliseconds:
// - one dictation's share: the window state takes the new history (one record more on top) and the
//   new totals, and the history panel follows, until the event loop has laid it out; once with the
//   page at its top (the panel has built the days near the view only) and once after scrolling
//   through the whole history (every day built);
// - opening the home page until it is laid out;
// - one wheel step of the home page at places spread over a scrolled-through history, until laid
//   out.
#include "bench/support/WidgetTiming.h"
#include "tests/support/TestEnvironment.h"

#include "dashboard/DashboardWindowState.h"
#include "dashboard/DelayedCalls.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dictation/RodaRetryCenter.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "speech/OfflineRecordingStore.h"
#include "ui/dashboard/history/HistoryPanelView.h"
#include "ui/dashboard/history/PinnedHistoryHeaderView.h"
#include "ui/dashboard/history/RodaMessageRow.h"
#include "ui/dashboard/home/HomeScrollContentView.h"
#include "ui/dashboard/home/HomeScrollViewContainer.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStore.h"

#include "core/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

using namespace widgettiming;

constexpr int recordsPerDay = 20;
constexpr QSize pageSize(900, 700);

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

// A signed-out dashboard window state holding `records` records, 20 a day, newest first.
struct Dashboard
{
    explicit Dashboard(int records)
    {
        // In UTC, as the usage store keeps them.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int index = 0; index < records; ++index)
            items.append(record(now.addDays(-index / recordsPerDay).addSecs(-index), index));
        window.history.updateMessages(items);
    }

    static DashboardWindowState::Services services(UsageDashboardViewModel &usage)
    {
        // Signed out: the window's actions ask nothing of the service. Each row asks the usage model
        // whether it can take feedback, as in the program.
        DashboardWindowState::Services services;
        services.actions.authState = services.newUser.authState = [] { return UserAuthState::unauthenticated(); };
        services.feedback.resultFeedbackContext = [&usage](const QUuid &id) { return usage.resultFeedbackContext(id); };
        return services;
    }

    HistoryPanelView *makePanel(QWidget *parent)
    {
        return new HistoryPanelView(window, {usage, retryCenter, pasteboard, [] { return QStringLiteral("fn"); }, {}}, parent);
    }

    // The home page as the window builds it, shown and laid out.
    std::unique_ptr<HomeScrollViewContainer> openHomePage()
    {
        auto *content = new HomeScrollContentView(window, [this](QWidget *parent) { return makePanel(parent); }, {});
        auto page = std::make_unique<HomeScrollViewContainer>(window, content);
        new PinnedHistoryHeaderView(window, *page, 0);
        page->resize(pageSize);
        page->show();
        processEvents();
        return page;
    }

    TestEnvironment environment;
    UserDefaults defaults{environment.settingsFilePath()};
    UsageStore usageStore{defaults, QStringLiteral("device-1")};
    UsageDashboardViewModel usage{usageStore, nullptr, nullptr, RodaLogger(QStringLiteral("usage.dashboard"))};
    OfflineRecordingStore offline{environment.root() + QStringLiteral("/offline")};
    RodaRetryCenter retryCenter{offline, usageStore};
    InMemoryPasteboard pasteboard;
    DictionaryDraftRuntimeStore draft;
    DashboardWindowState window{services(usage), EventLoopDelayedCalls::shared(), draft, defaults};
    QList<UsageHistoryPresentation> items;
};

// Scrolls to the end until every record has its row, then back to the top.
void scrollThrough(QScrollArea &area, const HistoryPanelView &panel, qsizetype records)
{
    while (panel.rows().size() < records) {
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        processEvents();
    }
    area.verticalScrollBar()->setValue(0);
    processEvents();
}

void BM_DictationDashboardUpdate(benchmark::State &state)
{
    Dashboard dashboard(int(state.range(0)));
    QScrollArea area;
    area.setWidgetResizable(true);
    HistoryPanelView *panel = dashboard.makePanel(nullptr);
    area.setWidget(panel);
    area.resize(pageSize);
    area.show();
    processEvents();
    if (state.range(1) != 0)
        scrollThrough(area, *panel, dashboard.items.size());

    std::vector<double> times;
    QList<UsageHistoryPresentation> &items = dashboard.items;
    qint64 count = items.size();
    for (auto _ : state) {
        items.prepend(record(QDateTime::currentDateTimeUtc(), int(items.size())));
        ++count;
        const Clock::time_point start = Clock::now();
        dashboard.window.history.updateMessages(items);
        dashboard.window.history.refreshHomeStatCardModels({count, count * 12, count * 4.5, count * 3.0});
        processEvents();
        times.push_back(millisecondsSince(start));
    }
    state.counters["update_ms"] = median(times);
    state.counters["rows_built"] = double(panel->rows().size());
}

void BM_OpenHomePage(benchmark::State &state)
{
    Dashboard dashboard(int(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<HomeScrollViewContainer> page = dashboard.openHomePage();
        times.push_back(millisecondsSince(start));
        state.PauseTiming();
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["open_ms"] = median(times);
}

void BM_HomePageScrollStep(benchmark::State &state)
{
    Dashboard dashboard(int(state.range(0)));
    std::unique_ptr<HomeScrollViewContainer> page = dashboard.openHomePage();
    QScrollArea &area = *page->scrollArea();
    const auto *panel = area.widget()->findChild<HistoryPanelView *>();
    scrollThrough(area, *panel, dashboard.items.size());

    QScrollBar &bar = *area.verticalScrollBar();
    const qint64 places = state.max_iterations;
    qint64 place = 0;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        bar.setValue(int(bar.maximum() * place++ / places));
        processEvents();
        state.ResumeTiming();
        const QPointF inside(pageSize.width() / 2, pageSize.height() / 2);
        QWheelEvent wheel(inside, area.viewport()->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        const Clock::time_point start = Clock::now();
        QCoreApplication::sendEvent(area.viewport(), &wheel);
        processEvents();
        times.push_back(millisecondsSince(start));
    }
    state.counters["step_ms"] = median(times);
    state.counters["rows_built"] = double(panel->rows().size());
}

} // namespace

BENCHMARK(BM_DictationDashboardUpdate)->Args({1000, 0})->Args({1000, 1})->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHomePage)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomePageScrollStep)->Arg(1000)->Iterations(40)->Unit(benchmark::kMillisecond);
