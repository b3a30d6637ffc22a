#pragma once

#include "audio/RecordedClip.h"
#include "core/RodaLogger.h"
#include "dictation/RodaRetryPayload.h"
#include "usage/RetryPayloadRegistry.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class OfflineRecordingStore;
struct OfflineTranscriptionItem;
class RodaCoordinator;
class UsageStore;

// The retry registry: per failed dictation's history row, what a retry needs and where its audio
// is kept. Created once by the composition root and shared by the coordinator and the history page.
//
// A row names its kept recording by the extra "retry_id". The centre learns these names from the
// usage history as it loads and changes, so a row deleted after a restart (when no payload was
// registered in this run) still leads to its recording. Main thread only.
class RodaRetryCenter : public RetryPayloadRegistry
{
public:
    // Both stores must outlive the centre.
    RodaRetryCenter(OfflineRecordingStore &offlineStore, UsageStore &usageStore);
    ~RodaRetryCenter() override;
    RodaRetryCenter(const RodaRetryCenter &) = delete;
    RodaRetryCenter &operator=(const RodaRetryCenter &) = delete;

    // Stores the payload under the row; a payload it replaces that named another recording has
    // that recording deleted.
    void store(const RodaRetryPayload &payload, const QUuid &historyID);
    // The stored payload, else one rebuilt from the row's "retry_id" and the kept recording (and
    // then stored); absent when either is missing.
    std::optional<RodaRetryPayload> payload(const QUuid &historyID);
    // Forgets the row's payload and deletes its kept recording.
    void remove(const QUuid &historyID);
    // The kept recording's WAV data with its duration and format; absent when the item or its file
    // is gone or unreadable.
    std::optional<RecordedClip> audio(const RodaRetryPayload &payload) const;

    // The coordinator that runs retries; absent until the application delegate sets it.
    void setCoordinator(RodaCoordinator *coordinator);
    // The history page's retry: handed to the coordinator, which reports the outcome through the
    // notifications "RodaRetrySuccessToast" and "RodaRetryFailedToast".
    void retryFailedDictation(const QUuid &historyID);

    // Before a user's history is emptied at sign-out or a change of user: their kept recordings
    // stay on disk as theirs, each with its failure row, and this run forgets their payloads, so
    // that the next user can neither see nor retry them.
    void keepForLeavingUser(const QString &userID);
    // Once a user is signed in and their history is in place: only their kept recordings (and
    // those of older runs that carry no user) can be retried, and the failure rows kept while they
    // were away are back in the history.
    void restoreForUser(const QString &userID);

    std::optional<QUuid> removePayload(const QUuid &historyEntryID) override;
    OfflineRecordingStore *offlineStore() const override;

private:
    void learnRetryIDs();
    // The recording the row names, from its payload or from what the history said.
    std::optional<QUuid> keptItemID(const QUuid &historyID) const;
    bool belongsToSignedInUser(const OfflineTranscriptionItem &item) const;

    OfflineRecordingStore &m_offlineStore;
    UsageStore &m_usageStore;
    QHash<QUuid, RodaRetryPayload> m_payloads;
    // Row id -> kept recording id, as the rows' "retry_id" said; kept after the row is gone until
    // the payload is removed.
    QHash<QUuid, QUuid> m_knownItems;
    std::optional<QString> m_userID; // signed in; absent while nobody is
    QPointer<RodaCoordinator> m_coordinator;
    QMetaObject::Connection m_historyConnection;
    RodaLogger m_logger{QStringLiteral("dictation.retry")};
};
