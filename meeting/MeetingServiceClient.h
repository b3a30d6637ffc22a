#pragma once

#include "meeting/MeetingNotesResult.h"
#include "meeting/MeetingResultResponse.h"
#include "meeting/MeetingServiceClientError.h"
#include "meeting/MeetingSummaryResult.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QString>

#include <optional>

class UserAuthManager;

// The HTTP side of meeting transcription ("asrApiKey"): the service's stored result of a meeting
// session, and a summary or notes generated for a finished meeting. Every call goes through the
// request layer, which signs it with the signed-in user's token and throws its own errors
// (transport, HTTP status, business code, decoding) unchanged. The client keeps no state between
// calls and logs nothing; calls may overlap. Call and await on the main thread.
class MeetingServiceClient
{
public:
    // What a summary is generated from. Sent with exactly these member names; a field that is
    // none is left out.
    struct SummaryPayload
    {
        std::optional<QString> transcriptPath;
        std::optional<QString> text;
        std::optional<QString> meetingTime;
        std::optional<double> duration; // seconds
        std::optional<QString> sessionId;
    };

    // What notes are generated from; sent like SummaryPayload.
    struct NotesPayload
    {
        std::optional<QString> transcriptPath;
        std::optional<QString> text;
        std::optional<QString> meetingTime;
        std::optional<double> duration; // seconds
        std::optional<QString> sessionId;
    };

    // The service's answer to a summary request.
    struct SummaryResponse
    {
        std::optional<QString> summary;
        std::optional<QString> file;
        std::optional<QString> error;

        static SummaryResponse fromJson(const QJsonValue &json);
    };

    // The service's answer to a notes request.
    struct NotesResponse
    {
        std::optional<QString> notes;
        std::optional<QString> file;
        std::optional<QString> error;

        static NotesResponse fromJson(const QJsonValue &json);
    };

    static inline const QString resultsPath = QStringLiteral("/agent-asr/meeting/results");
    static inline const QString summaryPath = QStringLiteral("/agent-asr/meeting/summary");
    static inline const QString notesPath = QStringLiteral("/agent-asr/meeting/notes");

    explicit MeetingServiceClient(UserAuthManager &authManager);
    virtual ~MeetingServiceClient();

    MeetingServiceClient(const MeetingServiceClient &) = delete;
    MeetingServiceClient &operator=(const MeetingServiceClient &) = delete;

    // The stored result of the session; none while the service has none (HTTP 404).
    virtual QCoro::Task<std::optional<MeetingResultResponse>> fetchResult(QString sessionID);
    // The generated summary; none when the service answered without a summary text. An answer
    // with a non-empty error throws MeetingServiceClientError with that text, even beside a
    // summary; an empty error beside a summary text is a success.
    virtual QCoro::Task<std::optional<MeetingSummaryResult>> generateSummary(SummaryPayload payload);
    // The generated notes, under the same rules as generateSummary().
    virtual QCoro::Task<std::optional<MeetingNotesResult>> generateNotes(NotesPayload payload);

private:
    // The account the client serves. The three calls do not read it: the request layer signs
    // them with the signed-in user's shared credentials.
    UserAuthManager &m_authManager;
};
