// The dictionary page with 500 saved words, the most the account may hold, on the offscreen
// platform unless QT_QPA_PLATFORM names another. A keystroke in the search field (typing "ka" and
// erasing it again, four keystrokes a round) until the page is laid out; and opening the page
// and scrolling it to its end until the last card is laid out. Medians over the iterations, in
// milliseconds.
#include "bench/support/WidgetTiming.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/DelayedCalls.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/DictionaryEditing.h"
#include "ui/dashboard/dictionary/DictionaryColumnContentView.h"
#include "ui/dashboard/dictionary/DictionaryManageSectionView.h"
#include "ui/dashboard/dictionary/DictionarySearchBarView.h"
#include "ui/dashboard/dictionary/DictionaryTermCardView.h"
#include "ui/dashboard/dictionary/DictionaryTextField.h"

#include "core/HotwordReplacement.h"
#include "core/LocalizationManager.h"

#include <benchmark/benchmark.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace widgettiming;

constexpr int wordCount = 500;
// The dashboard's detail pane at 1366 x 768, beside the sidebar.
constexpr QSize pageSize(1100, 700);

// 500 different words of ordinary length: "k" finds about a third of them, "ka" a handful.
QList<HotwordReplacement> savedWords()
{
    const QStringList firsts = {
        QStringLiteral("Kubernetes"), QStringLiteral("Grafana"),  QStringLiteral("Postgres"), QStringLiteral("Karina"),
        QStringLiteral("Vendral"),    QStringLiteral("Helsinki"), QStringLiteral("Orvieto"),  QStringLiteral("Lumen"),
        QStringLiteral("Takeshi"),    QStringLiteral("Bergamo"),  QStringLiteral("Nordlys"),  QStringLiteral("Quark"),
        QStringLiteral("Sorrento"),   QStringLiteral("Mireille"), QStringLiteral("Zephyr"),   QStringLiteral("Dalarna"),
        QStringLiteral("Ishikawa"),   QStringLiteral("Corvid"),   QStringLiteral("Fenwick"),  QStringLiteral("Azimuth")};
    QList<HotwordReplacement> words;
    for (int index = 0; index < wordCount; ++index) {
        const QString text = QStringLiteral("%1 %2").arg(firsts.at(index % firsts.size())).arg(index / firsts.size() + 1);
        words.append({QUuid::createUuid(), QStringLiteral("srv-%1").arg(index), text, text, HotwordSource::manual, {}});
    }
    return words;
}

// The dashboard's dictionary over services that never answer, and the page over it.
struct DictionaryPage
{
    DictionaryPage()
    {
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        editing.syncFromSettings(savedWords(), wordCount, wordCount);
        view = std::make_unique<DictionaryColumnContentView>(editing, draft, toasts);
        view->resize(pageSize);
        view->show();
        processEvents();
    }

    bool showsLastWord() const
    {
        const QString last = editing.terms().constLast().text;
        for (const DictionaryTermCardView *card : view->manageSection()->cards()) {
            if (card->item().text == last)
                return card->isVisible() && !card->visibleRegion().isEmpty();
        }
        return false;
    }

    DashboardToasts toasts{EventLoopDelayedCalls::shared()};
    DictionaryDraftRuntimeStore draft;
    DictionaryEditing editing{
        {{}, {}, {}, {}, {}, [](const UsageAnalyticsEvent &) {}, [](DictionaryExitAction) {}}, toasts, draft};
    std::unique_ptr<DictionaryColumnContentView> view;
};

void BM_DictionarySearchKeystroke(benchmark::State &state)
{
    DictionaryPage page;
    page.view->manageSection()->openSearch();
    processEvents();
    DictionaryTextField *field = page.view->manageSection()->searchBar()->field();
    field->setFocus();
    const int keys[] = {Qt::Key_K, Qt::Key_A, Qt::Key_Backspace, Qt::Key_Backspace};
    std::vector<double> times;
    int next = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QTest::keyClick(field, Qt::Key(keys[next]));
        processEvents();
        times.push_back(millisecondsSince(start));
        next = (next + 1) % int(std::size(keys));
    }
    state.counters["keystroke_ms"] = median(times);
    state.counters["slowest_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["cards_built"] = double(page.view->manageSection()->cards().size());
}

void BM_DictionaryOpenAndScrollToEnd(benchmark::State &state)
{
    std::vector<double> openTimes;
    std::vector<double> scrollTimes;
    double cardsAtOpen = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        DictionaryPage page;
        openTimes.push_back(millisecondsSince(start));
        cardsAtOpen = double(page.view->manageSection()->cards().size());

        QScrollBar &scrollBar = *page.view->scrollArea()->verticalScrollBar();
        start = Clock::now();
        scrollBar.setValue(scrollBar.maximum());
        processEvents();
        scrollTimes.push_back(millisecondsSince(start));
        if (!page.showsLastWord() || scrollBar.value() != scrollBar.maximum()) {
            state.SkipWithError("the last word is not in view after scrolling to the end");
            return;
        }
    }
    state.counters["open_ms"] = median(openTimes);
    state.counters["scroll_to_end_ms"] = median(scrollTimes);
    state.counters["cards_at_open"] = cardsAtOpen;
}

} // namespace

BENCHMARK(BM_DictionarySearchKeystroke)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryOpenAndScrollToEnd)->Iterations(15)->Unit(benchmark::kMillisecond);
