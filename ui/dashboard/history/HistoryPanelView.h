#pragma once

#include "ui/dashboard/history/HistoryActiveSection.h"
#include "ui/widgets/EnclosingScrollArea.h"

#include "dashboard/RodaMessage.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>

class DashboardWindowState;
class HistoryActionMenuLayer;
class HistoryDaySection;
class HistoryEmptyState;
class HistoryHeaderView;
class Pasteboard;
class QLabel;
class QVBoxLayout;
class RodaMessageRow;
class RodaRetryCenter;
class UsageDashboardViewModel;

// The history part of the home page: the records by day under the history header with its action
// menu, batch selection, the empty state, paging in the next page of the service's history as
// the last rows come into view, and which day the header names while the page scrolls. Lives in
// the home page's scroll area; reads and writes the window state.
class HistoryPanelView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        UsageDashboardViewModel &usage;
        RodaRetryCenter &retryCenter;
        Pasteboard &pasteboard;
        // The shortcut as the home page shows it, for the empty state.
        std::function<QString()> homeHotkeyDisplay;
        HistoryHeaderMetrics metrics;
    };

    HistoryPanelView(DashboardWindowState &state, Services services, QWidget *parent = nullptr);

    HistoryHeaderView *header() const { return m_header; }
    HistoryActionMenuLayer *menuLayer() const { return m_menuLayer; }
    QList<RodaMessageRow *> rows() const;
    // The day labels shown above their cards (the first day's is the header's).
    QStringList sectionLabels() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Section
    {
        QString label;
        // Nothing until the day comes near the visible area.
        QPointer<HistoryDaySection> widget;
    };

    // Everything made again, for a new language.
    void rebuild();
    // Follows a history change: kept days and unchanged rows keep their widgets.
    void applyMessages();
    void showEmptyState(bool shown);
    // Builds the days from the top until at least `minimumRows` rows are built.
    void buildSections(int minimumRows);
    int builtRowCount() const;
    bool needsMoreSections() const;
    void syncSection(int index);
    RodaMessageRow *rowFor(const RodaMessage &message);
    RodaMessageRow *makeRow(const RodaMessage &message);
    void discardUnlistedRows();
    void refresh();
    void placeEmptyState();
    void scheduleGeometrySync();
    void syncGeometry();
    void noteRowsShown();
    void recordSectionOffsets();

    void loadMoreHistoryIfTriggered(const QUuid &id);
    void toggleBatchSelection(const QUuid &id);
    void enterHistoryBatchDeleteMode();
    void exitHistoryBatchDeleteMode();
    void requestBatchHistoryDeletion();

    void recordSectionOffset(const QString &id, const QString &label, double minY);
    std::optional<QString> fallbackLabel() const;
    void scheduleActiveSectionUpdate();
    void applyActiveLabel(const std::optional<QString> &label);
    bool isHeaderPinned() const;

    DashboardWindowState &m_state;
    const Services m_services;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_emptySpacer = nullptr;
    HistoryEmptyState *m_emptyState = nullptr;
    QWidget *m_list = nullptr;
    HistoryHeaderView *m_header = nullptr;
    QVBoxLayout *m_sectionsColumn = nullptr;
    HistoryActionMenuLayer *m_menuLayer = nullptr;
    QList<Section> m_sections;
    QHash<QUuid, QPointer<RodaMessageRow>> m_rows;
    // The rows in view at the last check: a row counts as shown each time it comes into view.
    QSet<QUuid> m_rowsInView;
    bool m_isGeometrySyncScheduled = false;
    // Rows come into view as the page scrolls.
    EnclosingScrollArea m_scrollArea{*this, [this] { scheduleGeometrySync(); }};
};
