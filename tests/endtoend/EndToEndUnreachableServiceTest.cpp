// The real program while its service cannot be reached: every call it makes is refused, and the
// library waits between two tries before sending it again.
#include "tests/endtoend/EndToEndFixture.h"

#include "tests/support/ClosedPort.h"

#include <QString>
#include <QUrl>

#include <csignal>

class EndToEndUnreachableServiceTest : public EndToEndTest
{
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Signed in, so that the program asks the service for the user's data at its start.
        signInAsReturningUser();
    }

    const testsupport::ClosedPort closedPort;
};

// A logout (SIGTERM) while the program's calls wait for their next try ends the program normally:
// the calls end cancelled before the program goes, and none is left suspended with what it holds
// (the debug build's LeakSanitizer turns such a leftover into a failed exit).
TEST_F(EndToEndUnreachableServiceTest, EndToEndSigtermWhileCallsWaitForTheirNextTryEndsCleanly)
{
    launchProgram(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort.port())));
    ASSERT_TRUE(program().waitForLogLine(QStringLiteral("次重试，延迟"))) << "no call of the program waits for a next try";
    ASSERT_TRUE(program().endsCleanlyOnSignal(SIGTERM)) << "the program did not end cleanly on SIGTERM";
}
