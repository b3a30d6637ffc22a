#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

// The most recent technical events of the running application (connection failures, fallbacks,
// route decisions), kept in memory only so that a feedback report can carry them. Bounded in
// the number of events and in the length of each text. Use from any thread.
class FeedbackTelemetryStore
{
public:
    struct Event
    {
        QString timestamp; // ISO 8601 UTC with milliseconds
        QString category;
        QString name;
        std::optional<QString> message;
        std::optional<QMap<QString, QString>> extra;

        QJsonObject toJson() const;
        // Absent when a required key is missing or not a string.
        static std::optional<Event> fromJson(const QJsonObject &json);
        friend bool operator==(const Event &, const Event &) = default;
    };

    struct Export
    {
        std::optional<QString> json; // absent when nothing was selected
        int count = 0;
    };

    using Clock = std::function<QDateTime()>;

    static constexpr int maxStoredEvents = 120;
    static constexpr int maxMessageLength = 500;    // characters
    static constexpr int maxExtraValueLength = 500; // characters, per value

    explicit FeedbackTelemetryStore(Clock clock = &QDateTime::currentDateTimeUtc);

    void record(const QString &category, const QString &name, const std::optional<QString> &message = std::nullopt,
                const std::optional<QMap<QString, QString>> &extra = std::nullopt);

    // The newest `limit` events, oldest first, as a JSON array; older ones are left out until
    // the text fits `maxBytes` (one event is kept even when it alone is larger). `clearing`
    // empties the whole store.
    Export exportJSON(bool clearing, int limit, int maxBytes);
    // Drops every stored event.
    void clear();
    // How many events were recorded so far, ever: a mark for removeEventsRecordedBefore().
    quint64 recordedCount() const;
    // Drops the events recorded before `mark` (a recordedCount() read earlier); those recorded
    // since stay.
    void removeEventsRecordedBefore(quint64 mark);

    // Every stored event, oldest first.
    QList<Event> events() const;

private:
    Clock m_clock;
    mutable std::mutex m_lock; // guards m_events and m_recordedCount
    QList<Event> m_events;
    quint64 m_recordedCount = 0;
};
