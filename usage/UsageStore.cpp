#include "usage/UsageStore.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "core/StoredValues.h"
#include "core/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

constexpr qsizetype summaryLimit = 800;
const QString voiceAgentFailureTitleKey = QStringLiteral("usage_dashboard_voice_agent_failed");
const QString voiceAgentFailureType = QStringLiteral("voiceAgent");

bool isSeparator(char32_t scalar)
{
    if ((scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85)
        return true;
    switch (QChar::category(scalar)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

bool isCJK(char32_t scalar)
{
    return (scalar >= 0x3040 && scalar <= 0x30FF) || (scalar >= 0x3400 && scalar <= 0x4DBF)
        || (scalar >= 0x4E00 && scalar <= 0x9FFF) || (scalar >= 0xAC00 && scalar <= 0xD7AF);
}

// Reads every element of a stored array that `decode` accepts; the others go to `unreadable` as
// they were.
template<typename T, typename Decode>
QList<T> readableElements(const QJsonArray &array, Decode decode, QJsonArray &unreadable)
{
    QList<T> elements;
    for (const QJsonValue &value : array) {
        if (const std::optional<T> element = value.isObject() ? decode(value.toObject()) : std::nullopt)
            elements.append(*element);
        else
            unreadable.append(value);
    }
    return elements;
}

template<typename T>
QJsonArray storedArray(const QList<T> &elements, const QJsonArray &unreadable)
{
    QJsonArray array;
    for (const T &element : elements)
        array.append(element.toJson());
    for (const QJsonValue &value : unreadable)
        array.append(value);
    return array;
}

QByteArray compact(const QJsonDocument &document)
{
    return document.toJson(QJsonDocument::Compact);
}

} // namespace

UsageStore::UsageStore(UserDefaults &defaults, QString deviceID, Clock clock, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_deviceID(std::move(deviceID))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_logger(QStringLiteral("usage.store"))
    , m_writer(defaults)
{
    load();
}

void UsageStore::load()
{
    using StoredValues::Shape;
    m_metrics = Metrics::fresh(now());
    if (const std::optional<QJsonDocument> document = StoredValues::readDocument(m_defaults, metricsKey, Shape::object,
                                                                                 m_logger)) {
        QStringList unreadable;
        m_metrics = Metrics::fromJson(document->object(), now(), &unreadable);
        // The next write replaces the unreadable members with fresh ones: the stored totals stay aside.
        if (!unreadable.isEmpty())
            StoredValues::keepAside(m_defaults, metricsKey, m_defaults.data(metricsKey).value_or(QByteArray()),
                                    QStringLiteral("Usage metrics partly unreadable, started afresh: ") + unreadable.join(u", "),
                                    m_logger);
    }
    if (const std::optional<QJsonDocument> document = StoredValues::readDocument(m_defaults, historyKey, Shape::array,
                                                                                 m_logger)) {
        m_history = readableElements<HistoryEntry>(document->array(), &HistoryEntry::fromJson, m_unreadableHistory);
        if (!m_unreadableHistory.isEmpty())
            m_logger.error(
                QStringLiteral("Usage history: %1 unreadable entries kept aside as stored").arg(m_unreadableHistory.size()));
    }
    if (const std::optional<QJsonDocument> document = StoredValues::readDocument(m_defaults, offlinePendingKey, Shape::array,
                                                                                 m_logger)) {
        m_offlinePending = readableElements<OfflinePendingEntry>(document->array(), &OfflinePendingEntry::fromJson,
                                                                 m_unreadableOfflinePending);
        if (!m_unreadableOfflinePending.isEmpty())
            m_logger.error(QStringLiteral("Offline-pending list: %1 unreadable entries kept aside as stored")
                               .arg(m_unreadableOfflinePending.size()));
    }
}

void UsageStore::setMetrics(const Metrics &metrics)
{
    if (metrics == m_metrics)
        return;
    m_metrics = metrics;
    Q_EMIT metricsChanged(m_metrics);
}

void UsageStore::setHistory(QList<HistoryEntry> history)
{
    if (history == m_history)
        return;
    m_history = std::move(history);
    Q_EMIT historyChanged(m_history);
}

void UsageStore::appendHistory(const HistoryEntry &entry)
{
    // In place: a copy of the whole history would cost each dictation more as the history grows.
    m_history.prepend(entry);
    Q_EMIT historyChanged(m_history);
}

void UsageStore::persist()
{
    // The copies share their data with the store's values until the store changes them.
    m_writer.write(metricsKey, [metrics = m_metrics] { return compact(QJsonDocument(metrics.toJson())); });
    m_writer.write(historyKey, [history = m_history, unreadable = m_unreadableHistory] {
        return compact(QJsonDocument(storedArray(history, unreadable)));
    });
    m_writer.write(offlinePendingKey, [pending = m_offlinePending, unreadable = m_unreadableOfflinePending] {
        return compact(QJsonDocument(storedArray(pending, unreadable)));
    });
}

void UsageStore::removeHistoryEntry(const QUuid &id)
{
    const auto found = std::find_if(m_history.cbegin(), m_history.cend(),
                                    [&](const HistoryEntry &entry) { return entry.id == id; });
    if (found == m_history.cend())
        return;
    QList<HistoryEntry> history = m_history;
    history.removeAt(found - m_history.cbegin());
    setHistory(std::move(history));
    persist();
}

void UsageStore::replaceHistory(const QList<HistoryEntry> &entries, bool persist)
{
    setHistory(entries);
    if (persist)
        this->persist();
}

void UsageStore::resetAll()
{
    m_unreadableHistory = QJsonArray();
    setHistory({});
    setMetrics(Metrics::fresh(now()));
    persist();
}

void UsageStore::recordVoiceAgentFailure(const QString &message, const std::optional<QString> &appName,
                                         const std::optional<QString> &requestID, const QString &spokenText,
                                         const QString &sessionID)
{
    const auto kind = HistoryEntry::Kind::voiceAgentFailure;
    HistoryEntry entry = failureEntry(kind, voiceAgentFailureTitleKey, voiceAgentFailureType, message, appName, requestID);
    const QString spoken = spokenText.trimmed();
    if (!spoken.isEmpty()) {
        entry.summary = summary(
            localizedFormat(QStringLiteral("usage_store_command_failure_with_speech_format"), {entry.summary, spoken}));
        entry.fullText = spoken;
    }
    if (!sessionID.isEmpty())
        entry.context.extra->insert(QStringLiteral("sessionId"), sessionID);
    // In place, as appendHistory changes the history, with one announcement of the change.
    if (requestID && !requestID->isEmpty())
        m_history.removeIf(
            [&](const HistoryEntry &earlier) { return earlier.kind == kind && earlier.context.requestID == requestID; });
    m_history.prepend(entry);
    Q_EMIT historyChanged(m_history);
    persist();
}

void UsageStore::recordInjectionFailure(const QString &message, const std::optional<QString> &appName,
                                        const std::optional<QString> &requestID)
{
    recordFailure(HistoryEntry::Kind::injectionFailure, QStringLiteral("usage_dashboard_text_injection_failed"),
                  QStringLiteral("injection"), message, appName, requestID);
}

void UsageStore::recordPolishingFailure(const QString &message, const std::optional<QString> &appName,
                                        const std::optional<QString> &requestID)
{
    recordFailure(HistoryEntry::Kind::polishingFailure, QStringLiteral("usage_dashboard_cloud_polishing_failed"),
                  QStringLiteral("polishing"), message, appName, requestID);
}

void UsageStore::recordFailure(HistoryEntry::Kind kind, const QString &titleKey, const QString &type, const QString &message,
                               const std::optional<QString> &appName, const std::optional<QString> &requestID)
{
    appendHistory(failureEntry(kind, titleKey, type, message, appName, requestID));
    persist();
}

UsageHistoryEntry UsageStore::failureEntry(HistoryEntry::Kind kind, const QString &titleKey, const QString &type,
                                           const QString &message, const std::optional<QString> &appName,
                                           const std::optional<QString> &requestID) const
{
    const QString trimmed = message.trimmed();
    const QString title = localizedString(titleKey);
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.kind = kind;
    entry.timestamp = now();
    entry.title = title;
    entry.summary = trimmed.isEmpty() ? title : trimmed;
    entry.context.appName = appName;
    entry.context.deviceID = m_deviceID;
    entry.context.extra = QMap<QString, QString>{{QStringLiteral("status"), QStringLiteral("failure")},
                                                 {QStringLiteral("type"), type}};
    entry.context.requestID = requestID;
    entry.fullText = trimmed;
    return entry;
}

qint64 UsageStore::wordCount(const QString &text)
{
    qint64 pieces = 0;
    qint64 remaining = 0;
    bool inPiece = false;
    bool anyCJK = false;
    for (const char32_t scalar : text.toUcs4()) {
        if (isSeparator(scalar)) {
            inPiece = false;
            continue;
        }
        if (!inPiece)
            ++pieces;
        inPiece = true;
        ++remaining;
        anyCJK = anyCJK || isCJK(scalar);
    }
    return anyCJK ? remaining : pieces;
}

QString UsageStore::summary(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return localizedString(QStringLiteral("usage_empty_content"));
    if (GraphemeText::count(trimmed) > summaryLimit)
        return GraphemeText::prefix(trimmed, summaryLimit).trimmed();
    return trimmed;
}

QMap<QString, QString> UsageStore::makeContextExtra(bool polished, const std::optional<QString> &sessionID)
{
    QMap<QString, QString> extra{{QStringLiteral("mode"), polished ? QStringLiteral("polished") : QStringLiteral("raw")}};
    if (sessionID && !sessionID->isEmpty())
        extra.insert(QStringLiteral("sessionId"), *sessionID);
    return extra;
}

#include "moc_UsageStore.cpp"
