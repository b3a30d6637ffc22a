#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

// One record of the user's transcription history as the service sends it. Keys are read exactly
// as written (no snake_case conversion). Where the service has used two spellings of an id, the
// one ending in "ID" is read first and the one ending in "Id" only when the first is missing or
// null. A required member that is missing or null, a member of the wrong JSON type (also in an
// optional one), or an unreadable "createdAt" or "updatedAt" makes fromJson throw
// OrvJSONCodingError, which fails the whole answer that carries the record; an unreadable
// "completedAt" only leaves it absent. The type, status and polishing strings are stored as the
// service sends them.
struct TranscribeHistoryItem
{
    // The service's storage paths of a record's artefacts, carried as opaque strings.
    struct ArtifactPaths
    {
        std::optional<QString> transcript;
        std::optional<QString> audio;
        std::optional<QString> summary;
        std::optional<QString> notes;

        friend bool operator==(const ArtifactPaths &, const ArtifactPaths &) = default;
    };

    struct Metadata
    {
        // The audio file behind a record.
        struct File
        {
            using ArtifactPaths = TranscribeHistoryItem::ArtifactPaths;

            std::optional<QString> fileName;
            std::optional<double> durationSeconds;
            bool summaryAvailable = false;
            bool notesAvailable = false;
            bool isInline = false;
            std::optional<QString> transcriptPreview;
            std::optional<QString> originalTranscript;
            std::optional<QString> polishedTranscript;
            std::optional<QString> polishStatus;
            std::optional<QString> polishError;
            std::optional<QString> actionType;
            std::optional<QString> personaMask;
            ArtifactPaths artifactPaths;

            friend bool operator==(const File &, const File &) = default;
        };

        // A meeting record's details.
        struct Meeting
        {
            using ArtifactPaths = TranscribeHistoryItem::ArtifactPaths;

            std::optional<double> durationSeconds;
            bool summaryAvailable = false;
            bool notesAvailable = false;
            std::optional<QString> finalTextPreview;
            ArtifactPaths artifactPaths;

            friend bool operator==(const Meeting &, const Meeting &) = default;
        };

        std::optional<File> file;
        std::optional<Meeting> meeting;

        friend bool operator==(const Metadata &, const Metadata &) = default;
    };

    QString id;
    QString type;
    QString status;
    QString title;
    std::optional<QString> sessionID; // the key by which records are deleted
    std::optional<QString> deviceID;
    std::optional<quint64> userID;
    std::optional<QString> requestID;
    QDateTime createdAt; // UTC
    QDateTime updatedAt; // UTC
    std::optional<QDateTime> completedAt;
    std::optional<QString> transcriptText;
    std::optional<QString> polishedText;
    std::optional<QString> polishStatus;
    std::optional<QString> polishError;
    Metadata metadata; // neither file nor meeting when the service sent none

    static TranscribeHistoryItem fromJson(const QJsonValue &json);

    friend bool operator==(const TranscribeHistoryItem &, const TranscribeHistoryItem &) = default;
};
