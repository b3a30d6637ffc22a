#include "meeting/MeetingServiceClient.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tools/dev-service/MeetingBook.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"

#include "core/KeychainService.h"
#include "core/UserDefaults.h"

#include "orv/OrvNetworkError.h"

#include <QJsonObject>

#include <memory>
#include <optional>

using devservice::DevResponse;
using devservice::MeetingBook;
using testsupport::runTask;
using ResultStep = MeetingBook::ResultStep;

namespace {

const QString signedInUserID = QStringLiteral("42");
const QString sessionID = QStringLiteral("meeting-1");

// A generated text and its file, as either call returns them.
struct Generated
{
    QString text;
    std::optional<QString> filePath;
    friend bool operator==(const Generated &, const Generated &) = default;
};

void PrintTo(const Generated &generated, std::ostream *out)
{
    *out << '{' << generated.text.toStdString() << ", " << generated.filePath.value_or(QStringLiteral("<none>")).toStdString()
         << '}';
}

// The answer data with its "text" member under `key`.
QJsonObject renamedText(QJsonObject data, const QString &key)
{
    if (data.contains(QStringLiteral("text")))
        data.insert(key, data.take(QStringLiteral("text")));
    return data;
}

} // namespace

// The client over the real request layer against the dev service's meeting routes, with a user
// signed in there and a sign-in manager (nobody signed in) for the client to hold.
class MeetingServiceClientTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
        // Made before the sign-in below: restoring its (empty) stored session clears the shared
        // credentials.
        manager = std::make_unique<UserAuthManager>(keychain, *defaults, UserAuthService::create(configuration()), nullptr,
                                                    RodaLogger(QStringLiteral("auth")), analytics, QStringLiteral("device-local"),
                                                    QStringLiteral("pellin"));
        session->signIn(service().state(), signedInUserID);
        client = std::make_unique<MeetingServiceClient>(*manager);
    }

    void TearDown() override
    {
        client.reset();
        manager.reset();
        RequestLayerTest::TearDown();
    }

    MeetingBook &book() { return service().state().meetings(); }

    std::optional<MeetingResultResponse> fetch() { return runTask(client->fetchResult(sessionID)); }

    TestEnvironment environment;
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UserAuthManager> manager;
    std::unique_ptr<MeetingServiceClient> client;
};

// Members arrive in snake case, or already in camel case; absent, null and unknown members leave
// the fields none. The session id goes out as the query "session_id".
TEST_F(MeetingServiceClientTest, DecodesTheStoredResultFromSnakeOrCamelCaseMembers)
{
    MeetingResultResponse full;
    full.sessionId = sessionID;
    full.status = QStringLiteral("done");
    full.finalText = QStringLiteral("大家好 hello");
    full.transcriptPath = QStringLiteral("meetings/meeting-1/transcript.txt");
    full.audioPath = QStringLiteral("meetings/meeting-1/audio.wav");
    full.summaryText = QStringLiteral("summary");
    full.summaryPath = QStringLiteral("meetings/meeting-1/summary.md");
    full.notesText = QStringLiteral("notes");
    full.notesPath = QStringLiteral("meetings/meeting-1/notes.md");
    full.durationSeconds = 61.5;
    full.ingestedSeconds = 60;
    full.updatedAt = QStringLiteral("2026-12-15T02:00:00Z");
    full.error = QString();

    MeetingResultResponse statusOnly;
    statusOnly.status = QStringLiteral("processing");
    MeetingResultResponse camel;
    camel.status = QStringLiteral("done");
    camel.finalText = QStringLiteral("hello");
    camel.durationSeconds = 3;
    MeetingResultResponse failed;
    failed.status = QStringLiteral("failed");
    failed.error = QStringLiteral("decoder crashed");

    struct Case
    {
        const char *name;
        ResultStep step;
        MeetingResultResponse expected;
    };
    const Case cases[] = {
        {"status only", ResultStep::processing(), statusOnly},
        {"every member in snake case",
         ResultStep::done({{"session_id", sessionID},
                           {"final_text", "大家好 hello"},
                           {"transcript_path", "meetings/meeting-1/transcript.txt"},
                           {"audio_path", "meetings/meeting-1/audio.wav"},
                           {"summary_text", "summary"},
                           {"summary_path", "meetings/meeting-1/summary.md"},
                           {"notes_text", "notes"},
                           {"notes_path", "meetings/meeting-1/notes.md"},
                           {"duration_seconds", 61.5},
                           {"ingested_seconds", 60},
                           {"updated_at", "2026-12-15T02:00:00Z"},
                           {"error", ""},
                           {"speaker_count", 3}}),
         full},
        {"camel case and null members",
         ResultStep::done({{"finalText", "hello"}, {"durationSeconds", 3}, {"audio_path", QJsonValue::Null}}), camel},
        {"failed with its error", ResultStep::failed(QStringLiteral("decoder crashed")), failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        book().scriptResults(sessionID, {c.step});
        const std::optional<MeetingResultResponse> result = fetch();
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(*result == c.expected);
        EXPECT_EQ(book().resultRequests().constLast().body, QJsonObject({{QStringLiteral("session_id"), sessionID}}));
        EXPECT_EQ(book().resultRequests().constLast().userID, signedInUserID);
    }
}

// 404 is "no result yet", not a failure: the client keeps nothing between calls, so the next
// call sees what the service has then.
TEST_F(MeetingServiceClientTest, NoResultWhileTheServiceAnswers404)
{
    EXPECT_FALSE(fetch().has_value()) << "a session the service never heard of";

    book().scriptResults(sessionID, {ResultStep::notFound(), ResultStep::processing(), ResultStep::done({{"final_text", "t"}})});
    EXPECT_FALSE(fetch().has_value());
    std::optional<MeetingResultResponse> result = fetch();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, QStringLiteral("processing"));
    result = fetch();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->finalText, QStringLiteral("t"));
}

// Any other HTTP failure reaches the caller unchanged (after the request layer's own retries).
TEST_F(MeetingServiceClientTest, AServerErrorIsThrown)
{
    for (int attempt = 0; attempt < 4; ++attempt)
        service().scriptNext("GET", MeetingServiceClient::resultsPath,
                             DevResponse::businessError(500, QStringLiteral("internal"), 500));
    const OrvNetworkError error = expectError<OrvNetworkError>(client->fetchResult(sessionID));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::StatusCode);
    EXPECT_EQ(error.httpStatusCode(), 500);
}

// The summary and notes answers, each case run through both calls: a text is a result (with its
// file when one came), no text is none, and only a non-empty error is a refusal.
TEST_F(MeetingServiceClientTest, SummaryAndNotesAnswers)
{
    struct Case
    {
        const char *name;
        QJsonObject data; // "text" stands for "summary" or "notes"
        std::optional<Generated> expected;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"text and file", {{"text", "points"}, {"file", "meetings/m/s.md"}}, Generated{"points", "meetings/m/s.md"}, {}},
        {"empty text with a file", {{"text", ""}, {"file", "meetings/m/s.md"}}, std::nullopt, {}},
        {"text without a file", {{"text", "points"}}, Generated{"points", std::nullopt}, {}},
        {"empty error beside a text", {{"text", "points"}, {"error", ""}}, Generated{"points", std::nullopt}, {}},
        {"empty error without a text", {{"error", ""}}, std::nullopt, {}},
        {"error beside a text", {{"text", "points"}, {"error", "boom"}}, std::nullopt, QStringLiteral("boom")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        book().scriptSummary(renamedText(c.data, QStringLiteral("summary")));
        book().scriptNotes(renamedText(c.data, QStringLiteral("notes")));
        if (c.error) {
            for (const MeetingServiceClientError &error : {expectError<MeetingServiceClientError>(client->generateSummary({})),
                                                           expectError<MeetingServiceClientError>(client->generateNotes({}))}) {
                EXPECT_EQ(error.domain(), QStringLiteral("MeetingServiceClient"));
                EXPECT_EQ(error.code(), -1);
                EXPECT_EQ(error.localizedDescription(), *c.error);
            }
            continue;
        }
        const std::optional<MeetingSummaryResult> summary = runTask(client->generateSummary({}));
        const std::optional<MeetingNotesResult> notes = runTask(client->generateNotes({}));
        EXPECT_EQ(summary ? std::optional(Generated{summary->text, summary->filePath}) : std::nullopt, c.expected);
        EXPECT_EQ(notes ? std::optional(Generated{notes->text, notes->filePath}) : std::nullopt, c.expected);
    }
}

// The payload goes out under its own member names, without key conversion, and a field that is
// none is left out.
TEST_F(MeetingServiceClientTest, SendsThePayloadsMembersAsNamed)
{
    MeetingServiceClient::SummaryPayload onlyText;
    onlyText.text = QStringLiteral("the transcript");
    runTask(client->generateSummary(onlyText));
    EXPECT_EQ(book().summaryRequests().constLast().body,
              QJsonObject({{QStringLiteral("text"), QStringLiteral("the transcript")}}));

    MeetingServiceClient::NotesPayload full;
    full.transcriptPath = QStringLiteral("meetings/m/t.txt");
    full.text = QStringLiteral("t");
    full.meetingTime = QStringLiteral("2026-12-15 10:00");
    full.duration = 90.5;
    full.sessionId = QStringLiteral("m");
    const std::optional<MeetingNotesResult> notes = runTask(client->generateNotes(full));
    EXPECT_EQ(book().notesRequests().constLast().body,
              QJsonObject({{QStringLiteral("transcriptPath"), QStringLiteral("meetings/m/t.txt")},
                           {QStringLiteral("text"), QStringLiteral("t")},
                           {QStringLiteral("meetingTime"), QStringLiteral("2026-12-15 10:00")},
                           {QStringLiteral("duration"), 90.5},
                           {QStringLiteral("sessionId"), QStringLiteral("m")}}));
    ASSERT_TRUE(notes.has_value());
    EXPECT_EQ(notes->text, MeetingBook::defaultNotesText);
    EXPECT_EQ(notes->filePath, QStringLiteral("meetings/m/notes.md"));
}
