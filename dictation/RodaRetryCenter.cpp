#include "dictation/RodaRetryCenter.h"

#include "dictation/RetryOperations.h"
#include "dictation/RodaCoordinator.h"

#include "orv/OrvJSONCodingError.h"
#include "speech/OfflineRecordingStore.h"
#include "usage/UsageStore.h"

#include <QFile>
#include <QJsonDocument>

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
    if (!item)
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
    QFile file(m_offlineStore.audioFilePath(*item));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    RecordedClip clip;
    clip.wavData = file.readAll();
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

void RodaRetryCenter::removeAllKeptRecordings()
{
    m_payloads.clear();
    m_knownItems.clear();
    const OfflineRecordingStore::Items items = m_offlineStore.items();
    for (auto item = items.cbegin(); item != items.cend(); ++item)
        m_offlineStore.remove(item.key());
    m_logger.info(QStringLiteral("Removed %1 kept recordings of the previous user").arg(items.size()));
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
