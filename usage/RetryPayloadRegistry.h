#pragma once

#include <QUuid>

#include <optional>

class OfflineRecordingStore;

// What the usage dashboard asks of the dictation coordinator's retry centre, which keeps, per
// failed dictation's history entry, the recording kept for a retry. The composition root hands
// the dashboard the centre behind this interface, so that the usage library does not depend on
// the dictation coordinator (which depends on it). Main thread.
class RetryPayloadRegistry
{
public:
    virtual ~RetryPayloadRegistry() = default;

    // Forgets the retry data of a history entry; the id of the offline recording it held, or
    // absent when there was none for that entry.
    virtual std::optional<QUuid> removePayload(const QUuid &historyEntryID) = 0;
    // The store of kept recordings; may be absent.
    virtual OfflineRecordingStore *offlineStore() const = 0;
};
