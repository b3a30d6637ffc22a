// The usage store's share of each dictation, with 10 and with 10,000 entries in the history: the
// time the main thread spends recording one dictation (the totals, the new entry, the persist
// call), and the time until that record is in the user defaults' file (the encoding and the
// writes, done on the store's own thread). Medians over the iterations, in milliseconds.
#include "tests/support/TestEnvironment.h"

#include "core/UserDefaults.h"
#include "usage/UsageStore.h"

#include <benchmark/benchmark.h>

#include <QUuid>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

UsageHistoryEntry dictation(const QDateTime &when)
{
    UsageHistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.timestamp = when;
    entry.title = QStringLiteral("Dictation");
    entry.fullText = QStringLiteral("A sentence of an ordinary length that somebody dictated into an editor.");
    entry.summary = *entry.fullText;
    entry.words = 12;
    entry.durationSeconds = 4.5;
    entry.context.appName = QStringLiteral("Editor");
    entry.context.deviceID = QStringLiteral("device-1");
    entry.context.extra = UsageStore::makeContextExtra(true, QUuid::createUuid().toString(QUuid::WithoutBraces));
    entry.context.requestID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return entry;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double milliseconds(Clock::duration time)
{
    return std::chrono::duration<double, std::milli>(time).count();
}

void BM_DictationRecorded(benchmark::State &state)
{
    TestEnvironment environment;
    UserDefaults defaults(environment.settingsFilePath());
    UsageStore store(defaults, QStringLiteral("device-1"));
    QList<UsageHistoryEntry> history;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < state.range(0); ++index)
        history.append(dictation(start.addSecs(-index)));
    store.replaceHistory(history, true);
    store.waitForWrites();

    std::vector<double> mainThread;
    std::vector<double> written;
    for (auto _ : state) {
        const Clock::time_point began = Clock::now();
        store.setMetrics(store.metrics().addingDictation(12, 4.5, QDateTime::currentDateTimeUtc()));
        store.appendHistory(dictation(QDateTime::currentDateTimeUtc()));
        store.persist();
        const Clock::time_point recorded = Clock::now();
        store.waitForWrites();
        mainThread.push_back(milliseconds(recorded - began));
        written.push_back(milliseconds(Clock::now() - began));
        state.SetIterationTime(std::chrono::duration<double>(recorded - began).count());
    }
    state.counters["main_thread_ms"] = median(mainThread);
    state.counters["written_ms"] = median(written);
}

} // namespace

BENCHMARK(BM_DictationRecorded)->Arg(10)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
