#include "platform/linux/ProcProcessSessionFacts.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(ProcProcessSessionFactsTest, ReadsThisProcessFromProc)
{
    ProcProcessSessionFacts facts;
    const QStringList arguments = facts.arguments();
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(QFileInfo(arguments.first()).fileName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(facts.parentProcessID(), qint32(getppid()));
    EXPECT_EQ(facts.processName(qint32(getpid())), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_GT(facts.systemUptime(), 0.0);
    const std::optional<double> bootTime = facts.bootTimeSince1970();
    ASSERT_TRUE(bootTime.has_value());
    EXPECT_LT(*bootTime, double(QDateTime::currentSecsSinceEpoch()));
}

TEST(ProcProcessSessionFactsTest, ProcessesWithoutANameAreAbsent)
{
    ProcProcessSessionFacts facts;
    for (const qint32 pid : {-1, 0, 1, std::numeric_limits<qint32>::max()}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(facts.processName(pid), std::nullopt);
    }
}

TEST(ProcProcessSessionFactsTest, EnvironmentVariableTellsUnsetFromEmpty)
{
    TestEnvironment environment;
    ProcProcessSessionFacts facts;
    environment.setVariable("VENDRAL_TEST_VARIABLE", QByteArray());
    EXPECT_EQ(facts.environmentVariable(QStringLiteral("VENDRAL_TEST_VARIABLE")), QString());
    environment.setVariable("VENDRAL_TEST_VARIABLE", "1");
    EXPECT_EQ(facts.environmentVariable(QStringLiteral("VENDRAL_TEST_VARIABLE")), QStringLiteral("1"));
    EXPECT_EQ(facts.environmentVariable(QStringLiteral("VENDRAL_TEST_UNSET_VARIABLE")), std::nullopt);
}

TEST(ProcProcessSessionFactsTest, LogindSessionIdComesFirst)
{
    TestEnvironment environment;
    ProcProcessSessionFacts facts;
    environment.setVariable("XDG_SESSION_ID", "17");
    EXPECT_EQ(facts.loginSessionID(), 17u);
}

TEST(ProcProcessSessionFactsTest, ParsesBootTimeAndSessionNumbers)
{
    EXPECT_EQ(ProcProcessSessionFacts::parseBootTime("cpu  1 2 3\nbtime 1702000000\nprocesses 9\n"), 1'702'000'000.0);
    for (const char *stat : {"cpu 1\n", "btime 0\n", "btime x\n"}) {
        SCOPED_TRACE(stat);
        EXPECT_EQ(ProcProcessSessionFacts::parseBootTime(stat), std::nullopt);
    }
    EXPECT_EQ(ProcProcessSessionFacts::sessionNumber("42\n"), 42u);
    EXPECT_EQ(ProcProcessSessionFacts::sessionNumber("0"), std::nullopt);
    EXPECT_EQ(ProcProcessSessionFacts::sessionNumber(""), std::nullopt);
    // A named session keeps one number across runs, different from another name's.
    const std::optional<quint32> named = ProcProcessSessionFacts::sessionNumber("c2");
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(ProcProcessSessionFacts::sessionNumber("c2"), named);
    EXPECT_NE(ProcProcessSessionFacts::sessionNumber("c3"), named);
}

} // namespace
