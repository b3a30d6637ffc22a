#include "core/FeedbackTelemetryStore.h"

#include "core/GraphemeText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

QByteArray encode(const QList<FeedbackTelemetryStore::Event> &events)
{
    QJsonArray array;
    for (const auto &event : events)
        array.append(event.toJson());
    // Compact JSON writes "/" as it is.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

QJsonObject FeedbackTelemetryStore::Event::toJson() const
{
    QJsonObject json{
        {QStringLiteral("timestamp"), timestamp}, {QStringLiteral("category"), category}, {QStringLiteral("name"), name}};
    if (message)
        json.insert(QStringLiteral("message"), *message);
    if (extra) {
        QJsonObject values;
        for (auto it = extra->cbegin(); it != extra->cend(); ++it)
            values.insert(it.key(), it.value());
        json.insert(QStringLiteral("extra"), values);
    }
    return json;
}

std::optional<FeedbackTelemetryStore::Event> FeedbackTelemetryStore::Event::fromJson(const QJsonObject &json)
{
    const QJsonValue timestamp = json.value(QStringLiteral("timestamp"));
    const QJsonValue category = json.value(QStringLiteral("category"));
    const QJsonValue name = json.value(QStringLiteral("name"));
    if (!timestamp.isString() || !category.isString() || !name.isString())
        return std::nullopt;
    Event event{timestamp.toString(), category.toString(), name.toString(), std::nullopt, std::nullopt};
    if (json.value(QStringLiteral("message")).isString())
        event.message = json.value(QStringLiteral("message")).toString();
    if (json.value(QStringLiteral("extra")).isObject()) {
        QMap<QString, QString> values;
        const QJsonObject extra = json.value(QStringLiteral("extra")).toObject();
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            values.insert(it.key(), it.value().toString());
        event.extra = values;
    }
    return event;
}

FeedbackTelemetryStore::FeedbackTelemetryStore(Clock clock)
    : m_clock(std::move(clock))
{
}

void FeedbackTelemetryStore::record(const QString &category, const QString &name, const std::optional<QString> &message,
                                    const std::optional<QMap<QString, QString>> &extra)
{
    Event event{m_clock().toUTC().toString(Qt::ISODateWithMs), category, name, std::nullopt, std::nullopt};
    if (message)
        event.message = GraphemeText::prefix(*message, maxMessageLength);
    if (extra) {
        QMap<QString, QString> values;
        for (auto it = extra->cbegin(); it != extra->cend(); ++it)
            values.insert(it.key(), GraphemeText::prefix(it.value(), maxExtraValueLength));
        event.extra = values;
    }
    std::lock_guard lock(m_lock);
    m_events.append(std::move(event));
    ++m_recordedCount;
    if (m_events.size() > maxStoredEvents)
        m_events.remove(0, m_events.size() - maxStoredEvents);
}

FeedbackTelemetryStore::Export FeedbackTelemetryStore::exportJSON(bool clearing, int limit, int maxBytes)
{
    QList<Event> selection;
    {
        std::lock_guard lock(m_lock);
        selection = m_events.mid(std::max<qsizetype>(0, m_events.size() - std::max(limit, 0)));
        if (clearing)
            m_events.clear();
    }
    if (selection.isEmpty())
        return {};
    QByteArray bytes = encode(selection);
    while (bytes.size() > maxBytes && selection.size() >= 2) {
        selection.removeFirst();
        bytes = encode(selection);
    }
    return {QString::fromUtf8(bytes), int(selection.size())};
}

QList<FeedbackTelemetryStore::Event> FeedbackTelemetryStore::events() const
{
    std::lock_guard lock(m_lock);
    return m_events;
}

void FeedbackTelemetryStore::clear()
{
    std::lock_guard lock(m_lock);
    m_events.clear();
}

quint64 FeedbackTelemetryStore::recordedCount() const
{
    std::lock_guard lock(m_lock);
    return m_recordedCount;
}

void FeedbackTelemetryStore::removeEventsRecordedBefore(quint64 mark)
{
    std::lock_guard lock(m_lock);
    // The stored events are the newest ones; those recorded at or after the mark are at the end.
    const quint64 keep = m_recordedCount - std::min(mark, m_recordedCount);
    if (quint64(m_events.size()) > keep)
        m_events.remove(0, m_events.size() - qsizetype(keep));
}
