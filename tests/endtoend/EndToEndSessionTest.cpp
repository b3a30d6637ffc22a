// The real program's sign-in across a quit: what its next start finds.
#include "tests/endtoend/EndToEndFixture.h"

#include "tests/endtoend/EndToEndLimits.h"

#include <QDateTime>
#include <QTest>

#include <chrono>
#include <csignal>

namespace {

const QByteArray post("POST");
const QString refreshPath = QStringLiteral("/userapi/v1/refresh");
const QString hotwordsPath = QStringLiteral("/agent-asr/user/hotwords/v2");

} // namespace

class EndToEndSessionTest : public EndToEndTest
{
protected:
    // The calls of the program that reached the service, its analytics aside.
    qsizetype serviceCalls()
    {
        const std::deque<devservice::DevRequest> &received = service().receivedRequests();
        return std::count_if(received.cbegin(), received.cend(), [](const devservice::DevRequest &request) {
            return !request.path.startsWith(QLatin1String("/analytics"));
        });
    }
};

// A logout (SIGTERM) while the start's token exchange waits for its answer. The service retires
// the refresh token it was sent as soon as it answers, so only that answer keeps the user signed
// in: the quit waits for it and stores it, sends nothing more meanwhile and prints no error. The
// next start finds the new pair, loads the user's hot words with it and signs nobody out.
TEST_F(EndToEndSessionTest, EndToEndSigtermDuringATokenExchangeKeepsTheUserSignedInAtTheNextStart)
{
    // Within two minutes of its end the access token is exchanged at the start.
    signInAsReturningUser(std::chrono::seconds(60));
    ASSERT_FALSE(HasFatalFailure());
    service().holdAnswers(post, refreshPath);
    launchProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service().heldAnswers(post, refreshPath) == 1; }, endtoend::waitLimit))
        << "the start exchanged no token";

    qsizetype callsWhenTheQuitBegan = -1;
    ASSERT_TRUE(program().endsCleanlyOnSignalWhileServed(SIGTERM, [&] {
        ASSERT_TRUE(program().waitForLogLine(QStringLiteral("waiting for the token exchange under way")))
            << "the quit did not wait for the exchange";
        callsWhenTheQuitBegan = serviceCalls();
        service().releaseAnswers(post, refreshPath);
    })) << "the program did not end cleanly on SIGTERM";
    EXPECT_EQ(serviceCalls(), callsWhenTheQuitBegan) << "the quit sent calls to the service";
    const QStringList &firstRun = program().log();
    const qsizetype signalled = firstRun.indexOf(QStringLiteral("vendral: signal 15, quitting"));
    ASSERT_GE(signalled, 0);
    for (const QString &line : firstRun.sliced(signalled)) {
        EXPECT_FALSE(line.contains(QLatin1String("failed")) || line.contains(QLatin1String("nobody awaited")))
            << "the quit printed: " << line.toStdString();
    }

    const std::optional<UserAuthSession> stored = storedSession();
    ASSERT_TRUE(stored.has_value()) << "the quit signed the user out";
    EXPECT_EQ(service().state().refreshTokenStatus(stored->refreshToken), devservice::DevServiceState::TokenStatus::Valid)
        << "the program keeps the refresh token that the service retired";
    EXPECT_GT(stored->accessTokenExpiresAt, QDateTime::currentDateTimeUtc().addSecs(3600));

    const qsizetype hotwordCalls = service().receivedRequests(hotwordsPath).size();
    launchProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program().waitForLogLine(QStringLiteral("Hotword refresh succeeded")))
        << "the next start did not load the user's hot words";
    const QList<devservice::DevRequest> hotwordRequests = service().receivedRequests(hotwordsPath);
    ASSERT_GT(hotwordRequests.size(), hotwordCalls);
    EXPECT_TRUE(service().state().isValidBearer(QString::fromLatin1(hotwordRequests.constLast().header("Authorization"))));
    EXPECT_EQ(service().receivedRequests(refreshPath).size(), 1) << "the next start exchanged a retired refresh token";
    EXPECT_TRUE(program().log().filter(QStringLiteral("auth state changed -> unauthenticated")).isEmpty())
        << "the next start signed the user out";
}
