#pragma once

#include "dashboard/RodaMessage.h"

#include "core/UsageAnalyticsEvent.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class DashboardToasts;

// Deleting one history record, clearing the history and deleting the records picked in batch
// mode, each behind its confirmation dialog: the analytics event, the usage model's call, and
// the outcome as a toast. A confirmation closes its dialog at once; while one of these calls
// runs, another confirmation does nothing. The list itself follows the usage model. Main thread
// only.
class HistoryMutations : public QObject
{
    Q_OBJECT

public:
    // The usage model's operations (true on success) and the analytics recorder.
    struct Services
    {
        std::function<QCoro::Task<bool>(QUuid id)> deleteHistoryEntry;
        std::function<QCoro::Task<bool>()> clearHistory;
        std::function<QCoro::Task<bool>(QList<QUuid> ids)> deleteHistoryEntries;
        std::function<void(const UsageAnalyticsEvent &event)> track;
    };

    HistoryMutations(Services services, DashboardToasts &toasts, QObject *parent = nullptr);

    const std::optional<RodaMessage> &pendingDeleteMessage() const { return m_pendingDeleteMessage; }
    bool isPresentingClearHistoryDialog() const { return m_isPresentingClearHistoryDialog; }
    bool isHistoryBatchDeleteMode() const { return m_isHistoryBatchDeleteMode; }
    const QSet<QUuid> &selectedBatchHistoryIDs() const { return m_selectedBatchHistoryIDs; }
    bool isPresentingBatchDeleteDialog() const { return m_isPresentingBatchDeleteDialog; }

    void requestMessageDeletion(const RodaMessage &message);
    void dismissHistoryDeletionDialog();
    void confirmDeleteHistoryMessage(const RodaMessage &message);

    void presentClearHistoryDialog();
    void dismissClearHistoryDialog();
    void confirmClearHistory();

    void setHistoryBatchDeleteMode(bool on);
    void setBatchSelected(const QUuid &id, bool selected);
    void presentBatchDeleteDialog();
    void dismissBatchDeleteDialog();
    void confirmBatchHistoryDeletion();
    // Batch mode off, nothing selected, the batch dialog closed.
    void resetHistoryBatchDeleteState();

Q_SIGNALS:
    void changed();

private:
    enum class Kind {
        single,
        clear,
        batch,
    };
    using Self = QPointer<HistoryMutations>;

    // Marks a call as running and reports its outcome when it ends.
    void start(Kind kind, QCoro::Task<bool> request);
    static QCoro::Task<void> finish(Self self, QPointer<DashboardToasts> toasts, Kind kind, QCoro::Task<bool> request);
    template<typename T>
    void set(T &field, T value);

    const Services m_services;
    DashboardToasts &m_toasts;
    std::optional<RodaMessage> m_pendingDeleteMessage;
    bool m_isPresentingClearHistoryDialog = false;
    bool m_isHistoryBatchDeleteMode = false;
    QSet<QUuid> m_selectedBatchHistoryIDs;
    bool m_isPresentingBatchDeleteDialog = false;
};
