#include "tests/ui-history/HistoryPanelFixture.h"

#include <QScrollBar>
#include <QTest>

HistoryPanelFixture::HistoryPanelFixture() = default;

HistoryPanelFixture::~HistoryPanelFixture()
{
    area.reset();
}

HistoryPanelView &HistoryPanelFixture::makePanel(QSize viewport)
{
    area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    panel = new HistoryPanelView(*state, {usage, retryCenter, pasteboard, [] { return QStringLiteral("fn"); }, {}});
    area->setWidget(panel);
    area->resize(viewport);
    area->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    return *panel;
}

UsageHistoryPresentation HistoryPanelFixture::record(const QString &text, int daysAgo)
{
    UsageHistoryPresentation item;
    item.id = QUuid::createUuid();
    item.title = text;
    item.snippet = text;
    item.timestampDate = QDateTime::currentDateTime().addDays(-daysAgo);
    item.isSuccessful = true;
    return item;
}

void HistoryPanelFixture::show(const QList<UsageHistoryPresentation> &items)
{
    state->history.updateMessages(items);
}

void HistoryPanelFixture::scrollTo(int value)
{
    area->verticalScrollBar()->setValue(value);
    state->historyPanel.setHomeScroll(area->verticalScrollBar()->value(), state->historyPanel.isStatsCollapsed());
}
