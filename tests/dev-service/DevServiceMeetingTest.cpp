#include "tests/dev-service/SignedCalls.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/RunTask.h"

#include <QNetworkAccessManager>

using namespace signedcalls;

// The meeting routes as a client meets them: only the signed-in user is served, and a body or
// query that the real service would not understand is refused, so a client that sends another
// shape fails its tests instead of passing them.
class DevServiceMeetingTest : public DevServiceTest
{
protected:
    Answer call(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body, const Headers &headers)
    {
        return testsupport::runTask(
            send(&manager, method, url(pathAndQuery), headers, method == "GET" ? QByteArray() : json(body)));
    }

    QNetworkAccessManager manager;
};

TEST_F(DevServiceMeetingTest, RefusesCallersAndShapesTheServiceWouldNot)
{
    const Headers signedIn = bearer(service().state().signIn(QStringLiteral("7")).accessToken);
    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
        QJsonObject body;
        Headers headers;
        int status;
        int code;
    };
    const Case cases[] = {
        {"results without a user", "GET", "/agent-asr/meeting/results?session_id=m", {}, signedHeaders(), 401, -1},
        {"results without a session", "GET", "/agent-asr/meeting/results", {}, signedIn, 200, 400},
        {"a result not there yet", "GET", "/agent-asr/meeting/results?session_id=m", {}, signedIn, 404, 404},
        {"summary without a user", "POST", "/agent-asr/meeting/summary", {{"text", "t"}}, signedHeaders(), 401, -1},
        {"a member in snake case", "POST", "/agent-asr/meeting/summary", {{"transcript_path", "p"}}, signedIn, 200, 400},
        {"a duration as text", "POST", "/agent-asr/meeting/notes", {{"duration", "60"}}, signedIn, 200, 400},
        {"every member",
         "POST",
         "/agent-asr/meeting/notes",
         {{"transcriptPath", "p"}, {"text", "t"}, {"meetingTime", "m"}, {"duration", 60.5}, {"sessionId", "s"}},
         signedIn,
         200,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = call(c.method, c.path, c.body, c.headers);
        EXPECT_EQ(answer.status, c.status);
        if (c.code != -1) {
            EXPECT_EQ(answer.code(), c.code);
        }
    }
}
