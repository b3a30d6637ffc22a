#include "services/AppDomainKey.h"
#include "services/AppNetworkService.h"
#include "services/CancelledCall.h"
#include "services/HTTPAPIRequest.h"
#include "tests/dictation/StartedTask.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/RunTask.h"

#include "core/ProgramQuit.h"

#include "async/Error.h"

#include <QJsonObject>

using devservice::DevResponse;

namespace {

const QString answeredPath = QStringLiteral("/answered");

HTTPAPIRequest get()
{
    return HTTPAPIRequest(AppDomainKey::asrApiKey, answeredPath, OrvHTTPMethod::get(), QJsonObject());
}

QCoro::Task<QJsonObject> send()
{
    return AppNetworkService::sendRequest<QJsonObject>(get());
}

} // namespace

class QuitCallsTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        service().addRoute("GET", answeredPath, [](const devservice::DevRequest &) {
            return DevResponse::envelope(QJsonObject{{QStringLiteral("a"), 1}});
        });
        AppNetworkService::setProgramQuit(&quit);
    }

    ProgramQuit quit;
};

// From the moment the program begins to quit, a call of the application is not sent: it ends at
// once as one given up, which no client takes for a failure. A call sent before goes on to its
// answer, which the quit may wait for.
TEST_F(QuitCallsTest, OnceTheQuitHasBegunNoCallIsSentAndOneSentBeforeGoesOn)
{
    service().holdAnswers("GET", answeredPath);
    StartedTask<QJsonObject> sentBefore(send());
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", answeredPath) == 1; }));

    quit.begin();
    StartedTask<QJsonObject> sentAfter(send());
    ASSERT_TRUE(sentAfter.done()) << "a call made once the quit has begun waits for something";
    EXPECT_TRUE(isCancelledCall(sentAfter.error())) << async::describeError(sentAfter.error()).toStdString();

    service().releaseAnswers("GET", answeredPath);
    ASSERT_TRUE(testsupport::waitFor([&] { return sentBefore.done(); }));
    EXPECT_FALSE(sentBefore.error()) << async::describeError(sentBefore.error()).toStdString();
    EXPECT_EQ(service().receivedRequests(answeredPath).size(), 1);
}
