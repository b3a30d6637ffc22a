#include "tools/view-gallery/HistoryScenes.h"

#include "tools/view-gallery/DashboardWorld.h"
#include "tools/view-gallery/GalleryWait.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/dashboard/history/DashboardDialogCard.h"
#include "ui/dashboard/history/HistoryActionMenuView.h"
#include "ui/dashboard/history/HistoryPanelView.h"
#include "ui/dashboard/history/PinnedHistoryHeaderView.h"
#include "ui/dashboard/history/RodaMessageRow.h"

#include "dictation/RodaRetryCenter.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "speech/OfflineRecordingStore.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStore.h"

#include "core/Localization.h"

#include <QApplication>
#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// What a history scene keeps alive: the window state with a local usage model, a retry centre
// and a pasteboard. Every record can be rated.
struct HistoryWorld
{
    HistoryWorld()
        : store(world.defaults, QStringLiteral("gallery-device"))
        , usage(store, nullptr, nullptr, RodaLogger(QStringLiteral("usage.dashboard")))
        , offline(world.folder.filePath(QStringLiteral("offline")))
        , retryCenter(offline, store)
    {
        world.feedbackContext = ResultFeedbackContext();
    }

    DashboardWindowState &state() { return *world.state; }
    HistoryPanelView::Services services()
    {
        return {usage, retryCenter, pasteboard, [] { return QStringLiteral("Right Ctrl"); }, {}};
    }

    DashboardWorld world;
    UsageStore store;
    UsageDashboardViewModel usage;
    OfflineRecordingStore offline;
    RodaRetryCenter retryCenter;
    InMemoryPasteboard pasteboard;
};

UsageHistoryPresentation record(const QString &text, int daysAgo, int minutesAgo = 0)
{
    UsageHistoryPresentation item;
    item.id = QUuid::createUuid();
    item.snippet = text;
    item.timestampDate = QDateTime::currentDateTime().addDays(-daysAgo).addSecs(-60 * minutesAgo);
    item.isSuccessful = true;
    return item;
}

QList<UsageHistoryPresentation> days(int count)
{
    const QStringList texts = {
        QStringLiteral("Let's move the design review to Thursday afternoon, and send the deck to the whole team by noon."),
        QStringLiteral("Remind me to buy milk."),
        QStringLiteral("The build passes on every preset now; the remaining warning comes from a third-party header that "
                       "we cannot change, so it stays suppressed there and nowhere else. Next we measure the start-up "
                       "time on the slow laptop, then write down the numbers."),
        QStringLiteral("好的，我们明天上午十点在三楼会议室见。"),
    };
    QList<UsageHistoryPresentation> items;
    for (int day = 0; day < count; ++day) {
        for (int i = 0; i < 3; ++i)
            items.append(record(texts.at((day + i) % texts.size()), day, 7 * i));
    }
    return items;
}

// A plain backdrop of one colour that its children do not inherit.
void fill(QWidget &widget, const QColor &colour)
{
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Until the history menu under `host` has faded in.
void waitForMenu(const QWidget &host)
{
    waitInGallery(
        [&host] {
            const auto *menu = host.findChild<HistoryActionMenuView *>();
            const auto *effect = menu ? qobject_cast<const CardShadowEffect *>(menu->graphicsEffect()) : nullptr;
            return effect && effect->appearance() >= 1;
        },
        "the history menu's entrance");
}

// The panel as the home page hosts it: in a white scroll area, 24 in from the sides.
GalleryShot panelShot(std::function<void(HistoryWorld &)> before, std::function<void(HistoryWorld &, QScrollArea &)> after,
                      QSize size = {720, 640})
{
    auto world = std::make_shared<HistoryWorld>();
    before(*world);
    auto area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 20);
    column->addWidget(new HistoryPanelView(world->state(), world->services(), page));
    column->addStretch();
    area->setWidget(page);
    area->resize(size);
    area->show();
    settle();
    after(*world, *area);
    settle();
    return GalleryShot{world, std::move(area), nullptr};
}

void addHistoryPanelScenes(SceneRegistry &registry)
{
    const auto none = [](HistoryWorld &, QScrollArea &) {};
    registry.add(QStringLiteral("history-panel"), QStringLiteral("empty"), [none] {
        return panelShot([](HistoryWorld &) {}, none, {720, 320});
    });
    registry.add(QStringLiteral("history-panel"), QStringLiteral("one-day"),
                 [none] { return panelShot([](HistoryWorld &w) { w.state().history.updateMessages(days(1)); }, none); });
    registry.add(QStringLiteral("history-panel"), QStringLiteral("several-days"), [none] {
        return panelShot([](HistoryWorld &w) { w.state().history.updateMessages(days(3)); }, none, {720, 900});
    });
    registry.add(QStringLiteral("history-panel"), QStringLiteral("batch-mode"), [none] {
        return panelShot(
            [](HistoryWorld &w) {
                w.state().history.updateMessages(days(2));
                w.state().historyMutations.setHistoryBatchDeleteMode(true);
                w.state().historyMutations.setBatchSelected(w.state().history.messageSections().first().messages.at(1).id, true);
            },
            none);
    });
    registry.add(QStringLiteral("history-panel"), QStringLiteral("menu-open"), [] {
        return panelShot([](HistoryWorld &w) { w.state().history.updateMessages(days(1)); },
                         [](HistoryWorld &w, QScrollArea &area) {
                             w.state().historyPanel.setHistoryActionMenuPresented(true);
                             waitForMenu(area);
                         });
    });
    registry.add(QStringLiteral("history-panel"), QStringLiteral("loading-more"), [] {
        // Scrolled to its last rows, which ask for the next page.
        return panelShot([](HistoryWorld &w) { w.state().history.updateMessages(days(6)); },
                         [](HistoryWorld &w, QScrollArea &area) {
                             area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
                             w.state().historyPanel.setHomeScroll(area.verticalScrollBar()->value(), false);
                         });
    });
    registry.add(QStringLiteral("history-pinned-header"), QStringLiteral("menu-open"), [] {
        auto world = std::make_shared<HistoryWorld>();
        world->state().history.updateMessages(days(2));
        auto host = std::make_unique<QWidget>();
        fill(*host, QColor(0xF0, 0xF0, 0xF0));
        host->resize(720, 220);
        new PinnedHistoryHeaderView(world->state(), *host, 30);
        world->state().historyPanel.setHomeScroll(120, true);
        host->show();
        settle();
        world->state().historyPanel.setHistoryActionMenuPresented(true);
        waitForMenu(*host);
        return GalleryShot{world, std::move(host), nullptr};
    });
}

// One row on a white card, in the state `prepare` gives it.
void addRowScene(SceneRegistry &registry, const QString &state, std::function<void(UsageHistoryPresentation &)> edit,
                 std::function<void(HistoryWorld &, RodaMessageRow &)> prepare = {})
{
    registry.add(QStringLiteral("history-row"), state, [edit = std::move(edit), prepare = std::move(prepare)] {
        auto world = std::make_shared<HistoryWorld>();
        UsageHistoryPresentation item = record(
            QStringLiteral("Send the quarterly numbers to Lin before the call, and ask whether the forecast still holds."), 0);
        edit(item);
        // Made here rather than by the list, which leaves withheld records out.
        const RodaMessage message{item.id,
                                  QString(),
                                  QStringLiteral("10:42"),
                                  item.snippet,
                                  item.requestID,
                                  item.isAnomaly,
                                  item.isTranscribeFailure,
                                  item.canRetry,
                                  item.isRiskBlocked,
                                  item.isSuccessful};
        auto canvas = std::make_unique<QWidget>();
        fill(*canvas, Qt::white);
        auto *column = new QVBoxLayout(canvas.get());
        column->setContentsMargins(12, 12, 12, 12);
        auto *row = new RodaMessageRow(message, true, world->state().scrollActivity, world->pasteboard, {}, canvas.get());
        column->addWidget(row);
        canvas->resize(640, canvas->sizeHint().height());
        canvas->show();
        if (prepare)
            prepare(*world, *row);
        settle();
        return GalleryShot{world, std::move(canvas), nullptr};
    });
}

void addRowScenes(SceneRegistry &registry)
{
    addRowScene(registry, QStringLiteral("successful"), [](UsageHistoryPresentation &) {});
    addRowScene(
        registry, QStringLiteral("hovered"), [](UsageHistoryPresentation &) {},
        [](HistoryWorld &w, RodaMessageRow &row) {
            w.state().scrollActivity.setLastMouseMoveUptime(1);
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(&row, &enter);
        });
    addRowScene(registry, QStringLiteral("anomaly"), [](UsageHistoryPresentation &item) { item.isAnomaly = true; });
    addRowScene(registry, QStringLiteral("withheld"), [](UsageHistoryPresentation &item) { item.isRiskBlocked = true; });
    addRowScene(registry, QStringLiteral("retry-network"), [](UsageHistoryPresentation &item) {
        item.snippet = QStringLiteral("Network timeout");
        item.isSuccessful = false;
        item.isTranscribeFailure = true;
        item.canRetry = true;
    });
    addRowScene(registry, QStringLiteral("retry-default"), [](UsageHistoryPresentation &item) {
        item.snippet = QStringLiteral("The service could not read the audio");
        item.isSuccessful = false;
        item.isTranscribeFailure = true;
        item.canRetry = true;
    });
    // A failed dictation whose recording could not be kept offers no retry and says so.
    addRowScene(registry, QStringLiteral("not-kept"), [](UsageHistoryPresentation &item) {
        item.snippet = localizedFormat(QStringLiteral("app_recording_not_kept_format"),
                                       {localizedString(QStringLiteral("app_network_unavailable"))});
        item.isAnomaly = true;
        item.isSuccessful = false;
        item.isTranscribeFailure = true;
    });
    // A spoken command that was not carried out: the failure, then what was said.
    addRowScene(registry, QStringLiteral("command-failed"), [](UsageHistoryPresentation &item) {
        item.snippet = localizedFormat(QStringLiteral("usage_store_command_failure_with_speech_format"),
                                       {localizedString(QStringLiteral("app_selection_command_not_applied")),
                                        QStringLiteral("make this sound more formal")});
        item.isAnomaly = true;
        item.isSuccessful = false;
    });
    addRowScene(
        registry, QStringLiteral("selectable"), [](UsageHistoryPresentation &) {},
        [](HistoryWorld &, RodaMessageRow &row) { row.setSelectionMode(true); });
    addRowScene(
        registry, QStringLiteral("selected"), [](UsageHistoryPresentation &) {},
        [](HistoryWorld &, RodaMessageRow &row) {
            row.setSelectionMode(true);
            row.setSelected(true);
        });
}

// A card at the container's width on the window's shade.
void addDialogScene(SceneRegistry &registry, const QString &state, std::function<DashboardDialogCard *(QWidget *parent)> make)
{
    registry.add(QStringLiteral("history-dialog"), state, [make = std::move(make)] {
        auto world = std::make_shared<HistoryWorld>();
        auto canvas = std::make_unique<QWidget>();
        fill(*canvas, QColor(0x8C, 0x8C, 0x8C));
        canvas->resize(460, 300);
        DashboardDialogCard *card = make(canvas.get());
        card->setGeometry(40, (300 - card->heightForWidth(380)) / 2, 380, card->heightForWidth(380));
        canvas->show();
        settle();
        return GalleryShot{world, std::move(canvas), nullptr};
    });
}

void addDialogScenes(SceneRegistry &registry)
{
    const auto nothing = [] {};
    addDialogScene(registry, QStringLiteral("delete-record"), [nothing](QWidget *parent) {
        return historydialogs::historyDeletionDialog(
            [] { return localizedString(QStringLiteral("roda_dashboard_delete_this_record")); },
            [] { return localizedString(QStringLiteral("settings_history_delete_unrecoverable")); }, nothing, nothing, parent);
    });
    addDialogScene(registry, QStringLiteral("clear-history"),
                   [nothing](QWidget *parent) { return historydialogs::clearHistoryDialog(nothing, nothing, parent); });
    addDialogScene(registry, QStringLiteral("batch-delete"), [nothing](QWidget *parent) {
        return historydialogs::batchHistoryDeletionDialog([] { return qint64(3); }, nothing, nothing, parent);
    });
}

} // namespace

void addHistoryScenes(SceneRegistry &registry)
{
    addHistoryPanelScenes(registry);
    addRowScenes(registry);
    addDialogScenes(registry);
}
