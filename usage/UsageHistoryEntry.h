#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// One record of the local usage history: a dictation, a failure, or a record of the service's
// history mapped into the same form. Stored as JSON whose members are named like the fields; a
// date is the seconds since 2001-01-01 00:00:00 UTC, a UUID its upper-case text, and an absent
// optional member is left out.
struct UsageHistoryEntry
{
    // Stored as its name; any other stored name fails decoding.
    enum class Kind {
        dictation,
        dictationFailure,
        meeting,
        polishingFailure,
        injectionFailure,
        voiceAgentFailure,
        meetingFailure,
    };

    struct Context
    {
        std::optional<QString> appName;
        std::optional<QString> windowTitle;
        QString deviceID;
        // Tags such as "mode", "sessionId", "status", "type", "retry_id", and the server fields
        // of a mapped record ("remoteHistory", "remoteId", ...).
        std::optional<QMap<QString, QString>> extra;
        std::optional<QString> requestID;

        friend bool operator==(const Context &, const Context &) = default;
    };

    QUuid id;
    Kind kind = Kind::dictation;
    QDateTime timestamp;
    QString title;
    QString summary;
    qint64 words = 0;
    std::optional<double> durationSeconds;
    Context context;
    std::optional<QString> fullText;

    friend bool operator==(const UsageHistoryEntry &, const UsageHistoryEntry &) = default;

    // The value of an extra, empty when the entry has no extras or not that key.
    QString extraValue(const QString &key) const;
    bool hasExtra(const QString &key) const;

    QJsonObject toJson() const;
    // Absent when a required member is missing or a member has the wrong type.
    static std::optional<UsageHistoryEntry> fromJson(const QJsonObject &object);
};

// "dictation", "dictationFailure", ...
QString rawValue(UsageHistoryEntry::Kind kind);
std::optional<UsageHistoryEntry::Kind> historyEntryKindFromRawValue(const QString &rawValue);
// The five kinds that report a failure.
bool isFailureKind(UsageHistoryEntry::Kind kind);
