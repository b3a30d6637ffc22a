#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One recording whose recognition failed, kept on disk for a retry: its audio file and what the
// retry needs of the failed request. In the index each item is a JSON object keyed by these field
// names; dates are seconds since 2001-01-01 00:00:00 UTC, the instruction bytes Base64 text, and
// absent optional fields write no key.
struct OfflineTranscriptionItem
{
    QUuid id;
    QString sessionID;
    QDateTime createdAt;
    double duration = 0; // seconds
    qint64 sampleRate = 0;
    qint64 channelCount = 0;
    std::optional<QString> appName;
    std::optional<QString> requestID;
    QString fileName; // of the audio file inside the store's folder
    std::optional<QString> targetBundleID;
    std::optional<QString> behavior; // "inject" or "toast"
    bool canRequestInlinePolish = false;
    std::optional<QByteArray> instructionActionData; // the JSON of the request's instruction
    std::optional<QString> lastError;
    std::optional<QDateTime> lastAttemptAt;
    std::optional<QString> userID; // of the user whose dictation it was; absent in items of older runs
    // The item's failure row while its user is signed out, so that it comes back at their sign-in.
    std::optional<QJsonObject> historyEntry;

    QJsonObject toJson() const;
    // id, sessionID, createdAt, duration, sampleRate, channelCount and fileName are required; a
    // missing canRequestInlinePolish reads as false; unknown keys are ignored. Throws
    // OrvJSONCodingError for a missing required key or a member of the wrong type.
    static OfflineTranscriptionItem fromJson(const QJsonObject &json);

    // The upper-case text of an id with hyphens and without braces, as the index and the audio
    // file names carry it.
    static QString idText(const QUuid &id);

    friend bool operator==(const OfflineTranscriptionItem &, const OfflineTranscriptionItem &) = default;
};
