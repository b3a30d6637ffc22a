#include "dictation/RodaRetryCenter.h"

#include "dictation/RodaCoordinator.h"

RodaRetryCenter::RodaRetryCenter(OfflineRecordingStore &offlineStore)
    : m_offlineStore(offlineStore)
{
}

void RodaRetryCenter::store(const RodaRetryPayload & /*payload*/, const QUuid & /*historyID*/) {}

std::optional<RodaRetryPayload> RodaRetryCenter::payload(const QUuid & /*historyID*/) const
{
    return std::nullopt;
}

void RodaRetryCenter::remove(const QUuid & /*historyID*/) {}

std::optional<RecordedClip> RodaRetryCenter::audio(const RodaRetryPayload & /*payload*/) const
{
    return std::nullopt;
}

void RodaRetryCenter::setCoordinator(RodaCoordinator *coordinator)
{
    m_coordinator = coordinator;
}

void RodaRetryCenter::retryFailedDictation(const QUuid & /*historyID*/) {}

std::optional<QUuid> RodaRetryCenter::removePayload(const QUuid & /*historyEntryID*/)
{
    return std::nullopt;
}

OfflineRecordingStore *RodaRetryCenter::offlineStore() const
{
    return &m_offlineStore;
}
