#include "ui/dashboard/history/HistoryPanelView.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/history/HistoryActionMenuLayer.h"
#include "ui/dashboard/history/HistoryActionMenuPlacement.h"
#include "ui/dashboard/history/HistoryDaySection.h"
#include "ui/dashboard/history/HistoryEmptyState.h"
#include "ui/dashboard/history/HistoryHeaderView.h"
#include "ui/dashboard/history/RodaMessageRow.h"
#include "ui/widgets/DiscardWidget.h"
#include "ui/widgets/ViewStyle.h"

#include "dashboard/DashboardWindowState.h"
#include "dictation/RodaRetryCenter.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStore.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int emptyStateDrop = 70;
// Days are built as they come near the visible area: this many rows at first, then this many
// more each time the last built day comes within a viewport of it.
constexpr int initialRowBudget = 40;
constexpr int rowBudgetStep = 40;

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(viewstyle::systemFont(14, QFont::DemiBold));
    viewstyle::setTextColor(*label, dashboardpalette::contentBodyText());
    return label;
}

// The widget whose top is the top of the scrolled document the panel lies in: the content of
// the enclosing scroll area, else the window.
const QWidget *documentOf(const QWidget &widget)
{
    for (const QWidget *ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (const auto *area = qobject_cast<const QScrollArea *>(ancestor); area && area->widget())
            return area->widget();
    }
    return widget.window();
}

} // namespace

HistoryPanelView::HistoryPanelView(DashboardWindowState &state, Services services, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("historyPanel"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);

    m_list = new QWidget(this);
    auto *listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_header = new HistoryHeaderView(m_state.historyPanel, m_services.metrics.textTopInset, true,
                                     {[this] { exitHistoryBatchDeleteMode(); }, [this] { requestBatchHistoryDeletion(); }},
                                     m_list);
    // While the header is pinned its copy at the top of the page shows instead; this one keeps
    // its place.
    QSizePolicy headerPolicy = m_header->sizePolicy();
    headerPolicy.setRetainSizeWhenHidden(true);
    m_header->setSizePolicy(headerPolicy);
    listColumn->addWidget(m_header);
    auto *sections = new QWidget(m_list);
    m_sectionsColumn = new QVBoxLayout(sections);
    m_sectionsColumn->setContentsMargins(0, int(m_services.metrics.toCardSpacing), 0, 16);
    m_sectionsColumn->setSpacing(24);
    listColumn->addWidget(sections);
    m_column->addWidget(m_list);

    m_menuLayer = new HistoryActionMenuLayer(m_state, *this,
                                             {[this] { return m_list->isHidden() ? std::nullopt : m_header->menuAnchor(this); },
                                              &historymenu::historyActionMenuPosition},
                                             [this] { enterHistoryBatchDeleteMode(); });

    connect(&m_state.history, &DashboardHistoryState::messagesChanged, this, &HistoryPanelView::applyMessages);
    connect(&m_state, &DashboardWindowState::changed, this, &HistoryPanelView::refresh);
    connect(&m_state.history, &DashboardHistoryState::activeMessageSectionLabelChanged, this, &HistoryPanelView::refresh);
    connect(&m_state.historyPanel, &HistoryPanelState::homeScrollChanged, this, [this] {
        syncGeometry();
        if (isHeaderPinned())
            scheduleActiveSectionUpdate();
    });
    // The language is announced before it changes: the texts are rebuilt after.
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this, &HistoryPanelView::rebuild,
            Qt::QueuedConnection);
    applyMessages();
}

void HistoryPanelView::rebuild()
{
    for (const Section &section : std::as_const(m_sections))
        discardWidget(section.widget);
    m_sections.clear();
    for (const QPointer<RodaMessageRow> &row : std::as_const(m_rows))
        discardWidget(row);
    m_rows.clear();
    m_rowsInView.clear();
    showEmptyState(false);
    applyMessages();
}

void HistoryPanelView::applyMessages()
{
    QHash<QString, QPointer<HistoryDaySection>> built;
    for (const Section &section : std::as_const(m_sections)) {
        if (section.widget)
            built.insert(section.label, section.widget);
    }
    m_sections.clear();
    const QList<MessageSection> &sections = m_state.history.messageSections();
    for (const MessageSection &section : sections)
        m_sections.append({section.label, built.take(section.label)});
    // Their rows may have moved to another day: they go once the kept days have taken theirs.
    for (const QPointer<HistoryDaySection> &gone : std::as_const(built))
        discardWidget(gone);
    for (int index = 0; index < m_sections.size(); ++index) {
        if (m_sections[index].widget)
            syncSection(index);
    }
    buildSections(initialRowBudget);
    discardUnlistedRows();
    showEmptyState(sections.isEmpty());
    m_list->setVisible(!sections.isEmpty());
    refresh();
    scheduleGeometrySync();
}

void HistoryPanelView::showEmptyState(bool shown)
{
    if (shown == bool(m_emptyState))
        return;
    delete m_title;
    m_title = nullptr;
    delete m_emptySpacer;
    m_emptySpacer = nullptr;
    delete m_emptyState;
    m_emptyState = nullptr;
    if (!shown)
        return;
    m_title = sectionTitle(localizedString(QStringLiteral("roda_dashboard_history_title")), this);
    m_title->setObjectName(QStringLiteral("historyTitle"));
    m_column->insertWidget(0, m_title);
    m_emptyState = new HistoryEmptyState(m_services.homeHotkeyDisplay ? m_services.homeHotkeyDisplay() : QString(), this);
    // Room below the title for the empty state, which hangs 70 below the title's middle.
    m_emptySpacer = new QWidget(this);
    m_emptySpacer->setFixedHeight(
        std::max(0, emptyStateDrop + m_emptyState->height() / 2 - m_title->sizeHint().height() / 2 - m_column->spacing()));
    m_column->insertWidget(1, m_emptySpacer);
    m_emptyState->show();
    placeEmptyState();
}

void HistoryPanelView::buildSections(int minimumRows)
{
    int lastBuilt = -1;
    for (int index = 0; index < m_sections.size(); ++index) {
        if (m_sections[index].widget)
            lastBuilt = index;
    }
    const QList<MessageSection> &sections = m_state.history.messageSections();
    int rowsBuilt = 0;
    for (int index = 0; index < m_sections.size(); ++index) {
        // The built days stay a run from the top: a new day above them is built at once.
        if (!m_sections[index].widget) {
            if (index > lastBuilt && rowsBuilt >= minimumRows)
                break;
            m_sections[index].widget = new HistoryDaySection(this);
            syncSection(index);
        }
        rowsBuilt += int(sections.at(index).messages.size());
    }
    int position = 0;
    for (const Section &section : std::as_const(m_sections)) {
        if (!section.widget)
            continue;
        if (m_sectionsColumn->indexOf(section.widget) != position) {
            m_sectionsColumn->removeWidget(section.widget);
            m_sectionsColumn->insertWidget(position, section.widget);
        }
        section.widget->show();
        ++position;
    }
}

int HistoryPanelView::builtRowCount() const
{
    return int(m_rows.size());
}

bool HistoryPanelView::needsMoreSections() const
{
    if (m_sections.isEmpty() || m_sections.last().widget)
        return false;
    const QAbstractScrollArea *area = m_scrollArea.area();
    if (!area)
        return true;
    const HistoryDaySection *last = nullptr;
    for (const Section &section : m_sections) {
        if (section.widget)
            last = section.widget;
    }
    if (!last)
        return true;
    const QWidget *viewport = area->viewport();
    const int lastBottom = last->mapTo(viewport, QPoint(0, last->height())).y();
    return lastBottom < 2 * viewport->height();
}

void HistoryPanelView::syncSection(int index)
{
    const MessageSection &section = m_state.history.messageSections().at(index);
    QList<RodaMessageRow *> rows;
    for (const RodaMessage &message : section.messages)
        rows.append(rowFor(message));
    HistoryDaySection &widget = *m_sections[index].widget;
    // The first day's label is the header's.
    widget.setLabel(section.label, index > 0);
    widget.setRows(rows);
}

RodaMessageRow *HistoryPanelView::rowFor(const RodaMessage &message)
{
    if (RodaMessageRow *row = m_rows.value(message.id)) {
        if (row->message() == message && row->canOfferFeedback() == m_state.feedback.canOfferFeedback(message.id))
            return row;
        discardWidget(row);
    }
    return makeRow(message);
}

RodaMessageRow *HistoryPanelView::makeRow(const RodaMessage &message)
{
    UsageDashboardViewModel *usage = &m_services.usage;
    RodaRetryCenter *retryCenter = &m_services.retryCenter;
    DashboardWindowState *state = &m_state;
    const QUuid id = message.id;
    RodaMessageRow::Callbacks callbacks{
        .onToggleSelection = [this, id] { toggleBatchSelection(id); },
        .onDeleteRequested = [state, message] { state->historyMutations.requestMessageDeletion(message); },
        .onFeedbackRequested = [state, id] { state->feedback.presentResultFeedback(id); },
        .onCopy = [state] { state->pageActions.handleHistoryCopy(); },
        .onRetry = [state](const std::optional<QString> &requestID) { state->pageActions.trackHistoryRetry(requestID); },
        .fullTextProvider = [usage, id, text = message.text] { return usage->fullText(id).value_or(text); },
        .retryFailedDictation = [retryCenter](const QUuid &historyID) { retryCenter->retryFailedDictation(historyID); },
    };
    auto *row = new RodaMessageRow(message, m_state.feedback.canOfferFeedback(id), m_state.scrollActivity, m_services.pasteboard,
                                   std::move(callbacks), this);
    m_rows.insert(id, row);
    return row;
}

void HistoryPanelView::discardUnlistedRows()
{
    QSet<QUuid> listed;
    for (const Section &section : std::as_const(m_sections)) {
        if (!section.widget)
            continue;
        for (const RodaMessageRow *row : section.widget->rows())
            listed.insert(row->message().id);
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        discardWidget(it.value());
        it = m_rows.erase(it);
    }
}

QList<RodaMessageRow *> HistoryPanelView::rows() const
{
    QList<RodaMessageRow *> rows;
    for (const Section &section : m_sections) {
        if (section.widget)
            rows += section.widget->rows();
    }
    return rows;
}

QStringList HistoryPanelView::sectionLabels() const
{
    QStringList labels;
    for (const Section &section : m_sections) {
        if (section.widget && section.widget->isLabelShown())
            labels.append(section.widget->label());
    }
    return labels;
}

bool HistoryPanelView::isHeaderPinned() const
{
    return m_state.history.isHistoryHeaderPinned(m_state.historyPanel.isStatsCollapsed());
}

void HistoryPanelView::refresh()
{
    const HistoryMutations &mutations = m_state.historyMutations;
    const bool batchMode = mutations.isHistoryBatchDeleteMode();
    const QString &active = m_state.history.activeMessageSectionLabel();
    m_header->setLabel(!active.isEmpty() ? active : fallbackLabel().value_or(QString()));
    m_header->setBatchMode(batchMode, mutations.selectedBatchHistoryIDs().size());
    const bool pinned = isHeaderPinned();
    m_header->setAnchorEnabled(!pinned);
    m_header->setVisible(!pinned);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!it.value())
            continue;
        it.value()->setSelectionMode(batchMode);
        it.value()->setSelected(mutations.selectedBatchHistoryIDs().contains(it.key()));
    }
    m_menuLayer->refresh();
}

void HistoryPanelView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeEmptyState();
    scheduleGeometrySync();
}

void HistoryPanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_scrollArea.attach();
    placeEmptyState();
    scheduleGeometrySync();
}

void HistoryPanelView::placeEmptyState()
{
    if (!m_emptyState || !m_title)
        return;
    // Centred across the panel, its middle 70 below the middle of the title line.
    const QPoint centre(width() / 2, m_title->geometry().center().y() + emptyStateDrop);
    m_emptyState->move(centre - QPoint(HistoryEmptyState::fixedWidth / 2, m_emptyState->height() / 2));
    m_emptyState->raise();
}

void HistoryPanelView::scheduleGeometrySync()
{
    if (m_isGeometrySyncScheduled)
        return;
    m_isGeometrySyncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_isGeometrySyncScheduled = false;
        syncGeometry();
    });
}

void HistoryPanelView::syncGeometry()
{
    if (needsMoreSections()) {
        buildSections(builtRowCount() + rowBudgetStep);
        // The new days are laid out in the next turn; look again then.
        scheduleGeometrySync();
    }
    noteRowsShown();
    recordSectionOffsets();
}

void HistoryPanelView::noteRowsShown()
{
    QSet<QUuid> inView;
    QList<QUuid> appeared;
    // Only the rows of the days in view are looked at: asking each of a long history's rows costs
    // a frame.
    for (const Section &section : std::as_const(m_sections)) {
        if (!section.widget || !section.widget->isVisible() || section.widget->visibleRegion().isEmpty())
            continue;
        for (const RodaMessageRow *row : section.widget->rows()) {
            const QUuid id = row->message().id;
            if (!row->isVisible() || row->visibleRegion().isEmpty())
                continue;
            inView.insert(id);
            if (!m_rowsInView.contains(id))
                appeared.append(id);
        }
    }
    m_rowsInView = inView;
    for (const QUuid &id : std::as_const(appeared))
        loadMoreHistoryIfTriggered(id);
}

void HistoryPanelView::recordSectionOffsets()
{
    const QWidget *document = documentOf(*this);
    for (const Section &section : std::as_const(m_sections)) {
        if (section.widget && isVisible())
            recordSectionOffset(section.label, section.label, section.widget->mapTo(document, QPoint(0, 0)).y());
    }
}

void HistoryPanelView::loadMoreHistoryIfTriggered(const QUuid &id)
{
    if (!m_state.history.paginationTriggerIDs().contains(id))
        return;
    if (m_state.historyPanel.unlockHistoryPagination())
        m_services.usage.setHistoryPaginationUnlocked(true);
    // Not kept: the model runs one page load at a time and ignores calls while one runs.
    m_services.usage.loadMoreRemoteHistoryIfNeeded(id);
}

void HistoryPanelView::toggleBatchSelection(const QUuid &id)
{
    HistoryMutations &mutations = m_state.historyMutations;
    mutations.setBatchSelected(id, !mutations.selectedBatchHistoryIDs().contains(id));
}

void HistoryPanelView::enterHistoryBatchDeleteMode()
{
    m_state.historyPanel.setHistoryActionMenuPresented(false);
    m_state.historyMutations.setHistoryBatchDeleteMode(true);
    for (const QUuid &id : QSet<QUuid>(m_state.historyMutations.selectedBatchHistoryIDs()))
        m_state.historyMutations.setBatchSelected(id, false);
}

void HistoryPanelView::exitHistoryBatchDeleteMode()
{
    m_state.historyMutations.resetHistoryBatchDeleteState();
}

void HistoryPanelView::requestBatchHistoryDeletion()
{
    m_state.historyMutations.presentBatchDeleteDialog();
}

std::optional<QString> HistoryPanelView::fallbackLabel() const
{
    const QList<MessageSection> &sections = m_state.history.messageSections();
    if (sections.isEmpty())
        return std::nullopt;
    return sections.first().label;
}

void HistoryPanelView::recordSectionOffset(const QString &id, const QString &label, double minY)
{
    const MessageOffset offset{id, std::isfinite(minY) ? minY : std::numeric_limits<double>::infinity(), label};
    SectionOffsetStore &store = m_state.history.sectionOffsetStore();
    if (store.offsetsByID.value(id) == offset && store.offsetsByID.contains(id))
        return;
    store.offsetsByID.insert(id, offset);
    scheduleActiveSectionUpdate();
}

void HistoryPanelView::scheduleActiveSectionUpdate()
{
    if (!isHeaderPinned()) {
        applyActiveLabel(fallbackLabel());
        return;
    }
    SectionOffsetStore &store = m_state.history.sectionOffsetStore();
    if (store.isUpdateScheduled)
        return;
    store.isUpdateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        SectionOffsetStore &offsets = m_state.history.sectionOffsetStore();
        offsets.isUpdateScheduled = false;
        QList<MessageOffset> visible;
        const double scrolled = m_state.historyPanel.homeScrollOffsetFromTop();
        for (MessageOffset offset : std::as_const(offsets.offsetsByID)) {
            offset.minY -= scrolled;
            visible.append(offset);
        }
        const qreal threshold = historyactivesection::threshold(m_services.metrics, isHeaderPinned());
        const std::optional<QString> chosen = historyactivesection::resolveActiveSectionLabel(visible, threshold);
        applyActiveLabel(chosen ? chosen : fallbackLabel());
    });
}

void HistoryPanelView::applyActiveLabel(const std::optional<QString> &label)
{
    if (label && *label != m_state.history.activeMessageSectionLabel())
        m_state.history.setActiveMessageSectionLabel(*label);
}

#include "moc_HistoryPanelView.cpp"
