#include "dashboard/HistoryMutations.h"

#include "dashboard/DashboardToasts.h"

#include "core/Localization.h"

#include <QDebug>

HistoryMutations::HistoryMutations(Services services, DashboardToasts &toasts, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_toasts(toasts)
{
}

template<typename T>
void HistoryMutations::set(T &field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT changed();
}

void HistoryMutations::requestMessageDeletion(const RodaMessage &message)
{
    set(m_pendingDeleteMessage, std::optional(message));
}

void HistoryMutations::dismissHistoryDeletionDialog()
{
    set(m_pendingDeleteMessage, std::optional<RodaMessage>());
}

void HistoryMutations::confirmDeleteHistoryMessage(const RodaMessage &message)
{
    m_services.track(UsageAnalyticsEvent::historyDelete());
    start(Kind::single, m_services.deleteHistoryEntry(message.id));
    dismissHistoryDeletionDialog();
}

void HistoryMutations::presentClearHistoryDialog()
{
    set(m_isPresentingClearHistoryDialog, true);
}

void HistoryMutations::dismissClearHistoryDialog()
{
    set(m_isPresentingClearHistoryDialog, false);
}

void HistoryMutations::confirmClearHistory()
{
    m_services.track(UsageAnalyticsEvent::historyCleared());
    start(Kind::clear, m_services.clearHistory());
    dismissClearHistoryDialog();
}

void HistoryMutations::setHistoryBatchDeleteMode(bool on)
{
    set(m_isHistoryBatchDeleteMode, on);
}

void HistoryMutations::setBatchSelected(const QUuid &id, bool selected)
{
    QSet<QUuid> selection = m_selectedBatchHistoryIDs;
    if (selected)
        selection.insert(id);
    else
        selection.remove(id);
    set(m_selectedBatchHistoryIDs, selection);
}

void HistoryMutations::presentBatchDeleteDialog()
{
    set(m_isPresentingBatchDeleteDialog, true);
}

void HistoryMutations::dismissBatchDeleteDialog()
{
    set(m_isPresentingBatchDeleteDialog, false);
}

void HistoryMutations::confirmBatchHistoryDeletion()
{
    // The ids picked now; a later change of the selection does not reach the request.
    const QList<QUuid> ids(m_selectedBatchHistoryIDs.cbegin(), m_selectedBatchHistoryIDs.cend());
    m_services.track(UsageAnalyticsEvent::historyDeletedBatch());
    start(Kind::batch, m_services.deleteHistoryEntries(ids));
    dismissBatchDeleteDialog();
}

void HistoryMutations::resetHistoryBatchDeleteState()
{
    set(m_isHistoryBatchDeleteMode, false);
    set(m_selectedBatchHistoryIDs, QSet<QUuid>());
    set(m_isPresentingBatchDeleteDialog, false);
}

// Each confirmation runs on its own, also while an earlier one still runs, and ends with its own
// toast.
void HistoryMutations::start(Kind kind, QCoro::Task<bool> request)
{
    finish(Self(this), QPointer<DashboardToasts>(&m_toasts), kind, std::move(request));
}

QCoro::Task<void> HistoryMutations::finish(Self self, QPointer<DashboardToasts> toasts, Kind kind, QCoro::Task<bool> request)
{
    bool succeeded = false;
    try {
        succeeded = co_await std::move(request);
    } catch (const std::exception &error) {
        qWarning("History change ended with an error: %s", error.what());
    }
    if (!self)
        co_return;
    if (toasts) {
        if (succeeded)
            toasts->showHomeToast(localizedString(QStringLiteral("roda_dashboard_deleted_successfully")));
        else
            toasts->showRetryToast(localizedString(kind == Kind::clear ? QStringLiteral("roda_dashboard_failed_to_clear")
                                                                       : QStringLiteral("roda_dashboard_delete_failed")));
    }
    if (succeeded && kind == Kind::batch)
        self->resetHistoryBatchDeleteState();
}

#include "moc_HistoryMutations.cpp"
