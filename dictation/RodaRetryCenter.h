#pragma once

#include "audio/RecordedClip.h"
#include "dictation/RodaRetryPayload.h"
#include "usage/RetryPayloadRegistry.h"

#include <QPointer>
#include <QUuid>

#include <optional>

class OfflineRecordingStore;
class RodaCoordinator;

// The retry registry: per failed dictation's history row, what a retry needs and where its audio
// is kept. Created once by the composition root and shared by the coordinator and the history page.
class RodaRetryCenter : public RetryPayloadRegistry
{
public:
    explicit RodaRetryCenter(OfflineRecordingStore &offlineStore);

    void store(const RodaRetryPayload &payload, const QUuid &historyID);
    std::optional<RodaRetryPayload> payload(const QUuid &historyID) const;
    void remove(const QUuid &historyID);
    std::optional<RecordedClip> audio(const RodaRetryPayload &payload) const;

    // The coordinator that runs retries; absent until the application delegate sets it.
    void setCoordinator(RodaCoordinator *coordinator);
    void retryFailedDictation(const QUuid &historyID);

    std::optional<QUuid> removePayload(const QUuid &historyEntryID) override;
    OfflineRecordingStore *offlineStore() const override;

private:
    OfflineRecordingStore &m_offlineStore;
    QPointer<RodaCoordinator> m_coordinator;
};
