#include "dictation/RodaRetryCenter.h"

#include "dictation/RetryOperations.h"
#include "dictation/RodaCoordinator.h"

#include "orv/OrvJSONCodingError.h"
#include "speech/OfflineRecordingStore.h"
#include "usage/UsageStore.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

const QString retryIDKey = QStringLiteral("retry_id");

std::optional<ASRInstructionAction> decodeInstruction(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isObject())
        return std::nullopt;
    try {
        return ASRInstructionAction::fromJson(document.object());
    } catch (const OrvJSONCodingError &) {
        return std::nullopt;
    }
}

RodaRetryPayload payloadOf(const OfflineTranscriptionItem &item)
{
    RodaRetryPayload payload;
    payload.offlineItemID = item.id;
    payload.dictationSessionID = item.sessionID;
    payload.instructionAction = decodeInstruction(item.instructionActionData);
    payload.behavior = item.behavior == QStringLiteral("toast") ? RecordingCompletionBehavior::toast
                                                                : RecordingCompletionBehavior::inject;
    payload.targetBundleID = item.targetBundleID;
    payload.canRequestInlinePolish = item.canRequestInlinePolish;
    return payload;
}

} // namespace

RodaRetryCenter::RodaRetryCenter(OfflineRecordingStore &offlineStore, UsageStore &usageStore)
    : m_offlineStore(offlineStore)
    , m_usageStore(usageStore)
{
    learnRetryIDs();
    m_historyConnection = QObject::connect(&usageStore, &UsageStore::historyChanged, [this] { learnRetryIDs(); });
}

RodaRetryCenter::~RodaRetryCenter()
{
    QObject::disconnect(m_historyConnection);
}

void RodaRetryCenter::store(const RodaRetryPayload &payload, const QUuid &historyID)
{
    const std::optional<QUuid> previous = keptItemID(historyID);
    if (previous && *previous != payload.offlineItemID)
        m_offlineStore.remove(*previous);
    m_payloads.insert(historyID, payload);
    m_knownItems.insert(historyID, payload.offlineItemID);
}

std::optional<RodaRetryPayload> RodaRetryCenter::payload(const QUuid &historyID)
{
    if (const auto found = m_payloads.constFind(historyID); found != m_payloads.constEnd())
        return *found;
    learnRetryIDs();
    const std::optional<QUuid> itemID = keptItemID(historyID);
    const std::optional<OfflineTranscriptionItem> item = itemID ? m_offlineStore.item(*itemID) : std::nullopt;
    if (!item || !belongsToSignedInUser(*item))
        return std::nullopt;
    const RodaRetryPayload rebuilt = payloadOf(*item);
    m_payloads.insert(historyID, rebuilt);
    return rebuilt;
}

void RodaRetryCenter::remove(const QUuid &historyID)
{
    if (const std::optional<QUuid> itemID = removePayload(historyID))
        m_offlineStore.remove(*itemID);
}

std::optional<RecordedClip> RodaRetryCenter::audio(const RodaRetryPayload &payload) const
{
    const std::optional<OfflineTranscriptionItem> item = m_offlineStore.item(payload.offlineItemID);
    if (!item)
        return std::nullopt;
    std::optional<QByteArray> wavData = m_offlineStore.audioData(*item);
    if (!wavData)
        return std::nullopt;
    RecordedClip clip;
    clip.wavData = std::move(*wavData);
    clip.duration = item->duration;
    clip.sampleRate = static_cast<int>(item->sampleRate);
    clip.channelCount = static_cast<int>(item->channelCount);
    return clip;
}

void RodaRetryCenter::setCoordinator(RodaCoordinator *coordinator)
{
    m_coordinator = coordinator;
}

void RodaRetryCenter::retryFailedDictation(const QUuid &historyID)
{
    if (!m_coordinator) {
        m_logger.info(QStringLiteral("RodaRetryCenter: missing RodaCoordinator when retrying ")
                      + OfflineTranscriptionItem::idText(historyID));
        return;
    }
    m_coordinator->retry().retryFailedDictation(historyID);
}

void RodaRetryCenter::keepForLeavingUser(const QString &userID)
{
    int kept = 0;
    for (const UsageHistoryEntry &entry : m_usageStore.history()) {
        const std::optional<QUuid> itemID = keptItemID(entry.id);
        const std::optional<OfflineTranscriptionItem> item = itemID ? m_offlineStore.item(*itemID) : std::nullopt;
        if (!item || item->userID.value_or(userID) != userID)
            continue;
        m_offlineStore.amend(item->id, [&](OfflineTranscriptionItem &owned) {
            owned.userID = userID;
            owned.historyEntry = entry.toJson();
        });
        ++kept;
    }
    m_payloads.clear();
    m_knownItems.clear();
    m_userID.reset();
    m_logger.info(QStringLiteral("Kept %1 recordings for the user who left").arg(kept));
}

void RodaRetryCenter::restoreForUser(const QString &userID)
{
    m_userID = userID;
    QList<UsageHistoryEntry> history = m_usageStore.history();
    QSet<QUuid> present;
    for (const UsageHistoryEntry &entry : std::as_const(history))
        present.insert(entry.id);
    const qsizetype before = history.size();
    for (const OfflineTranscriptionItem &item : m_offlineStore.items()) {
        if (item.userID != userID || !item.historyEntry)
            continue;
        const std::optional<UsageHistoryEntry> row = UsageHistoryEntry::fromJson(*item.historyEntry);
        if (row && !present.contains(row->id))
            history.append(*row);
    }
    if (history.size() == before)
        return;
    std::stable_sort(history.begin(), history.end(),
                     [](const UsageHistoryEntry &a, const UsageHistoryEntry &b) { return a.timestamp > b.timestamp; });
    m_usageStore.replaceHistory(history, true);
    m_logger.info(QStringLiteral("Restored %1 kept failure rows of the signed-in user").arg(history.size() - before));
}

std::optional<QUuid> RodaRetryCenter::removePayload(const QUuid &historyEntryID)
{
    const std::optional<QUuid> itemID = keptItemID(historyEntryID);
    m_payloads.remove(historyEntryID);
    m_knownItems.remove(historyEntryID);
    return itemID;
}

OfflineRecordingStore *RodaRetryCenter::offlineStore() const
{
    return &m_offlineStore;
}

void RodaRetryCenter::learnRetryIDs()
{
    for (const UsageHistoryEntry &entry : m_usageStore.history()) {
        if (m_knownItems.contains(entry.id) || !entry.hasExtra(retryIDKey))
            continue;
        const QUuid itemID = QUuid::fromString(entry.extraValue(retryIDKey));
        if (!itemID.isNull())
            m_knownItems.insert(entry.id, itemID);
    }
}

std::optional<QUuid> RodaRetryCenter::keptItemID(const QUuid &historyID) const
{
    if (const auto payload = m_payloads.constFind(historyID); payload != m_payloads.constEnd())
        return payload->offlineItemID;
    if (const auto known = m_knownItems.constFind(historyID); known != m_knownItems.constEnd())
        return *known;
    return std::nullopt;
}

bool RodaRetryCenter::belongsToSignedInUser(const OfflineTranscriptionItem &item) const
{
    return !item.userID || item.userID == m_userID;
}
