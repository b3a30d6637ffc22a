#pragma once

#include "tests/ui-dashboard/DashboardWindowFixture.h"

#include "ui/dashboard/history/HistoryPanelView.h"

#include "dictation/RodaRetryCenter.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "speech/OfflineRecordingStore.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStore.h"

#include <QScrollArea>

#include <memory>

// The history panel over a dashboard window state, a local-only usage model, a retry centre
// without a coordinator and an in-memory pasteboard; shown on the offscreen platform in a scroll
// area of `viewport` size, as the home page hosts it.
struct HistoryPanelFixture : DashboardWindowFixture
{
    HistoryPanelFixture();
    ~HistoryPanelFixture() override;

    HistoryPanelView &makePanel(QSize viewport = {640, 2000});
    // Records `ago` days before now, newest first, with these texts.
    static UsageHistoryPresentation record(const QString &text, int daysAgo = 0);
    void show(const QList<UsageHistoryPresentation> &items);
    // The panel's scroll area scrolled to `value` and its movement told to the window state.
    void scrollTo(int value);

    UsageStore usageStore{defaults, QStringLiteral("this-device")};
    UsageDashboardViewModel usage{usageStore, nullptr, nullptr, RodaLogger(QStringLiteral("usage.dashboard"))};
    OfflineRecordingStore offlineStore{folder.filePath(QStringLiteral("offline"))};
    RodaRetryCenter retryCenter{offlineStore, usageStore};
    InMemoryPasteboard pasteboard;
    std::unique_ptr<QScrollArea> area;
    HistoryPanelView *panel = nullptr;
};
