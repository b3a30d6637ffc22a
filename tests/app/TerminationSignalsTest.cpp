#include "tests/support/WaitLimit.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

// A SIGTERM (a logout, `kill`) or a SIGINT (Ctrl+C) sent to another process reaches its event
// loop, whose quitting path runs; the process ends normally, with status 0.
TEST(TerminationSignalsTest, SignalsEndTheProcessThroughItsEventLoop)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        QProcess probe;
        QStringList lines;
        QObject::connect(&probe, &QProcess::readyReadStandardOutput, [&] {
            while (probe.canReadLine())
                lines.append(QString::fromUtf8(probe.readLine()).trimmed());
        });
        probe.start(QStringLiteral(VENDRAL_TERMINATION_SIGNAL_PROBE));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return lines.contains(QStringLiteral("ready")) || probe.state() == QProcess::NotRunning; },
                            testsupport::waitLimitMs));
        ASSERT_TRUE(lines.contains(QStringLiteral("ready")));

        ASSERT_EQ(::kill(pid_t(probe.processId()), signalNumber), 0);
        ASSERT_TRUE(probe.waitForFinished(testsupport::waitLimitMs));
        lines += QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.contains(QStringLiteral("terminating on signal %1").arg(signalNumber)))
            << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
    }
}

// A signal that comes before the application object exists (right at the start) does not end the
// process by the signal: it waits and goes through the event loop once that runs.
TEST(TerminationSignalsTest, ASignalBeforeTheApplicationIsHandledOnceTheLoopRuns)
{
    QProcess probe;
    probe.start(QStringLiteral(VENDRAL_TERMINATION_SIGNAL_PROBE), {QStringLiteral("--signal-before-application")});
    ASSERT_TRUE(probe.waitForFinished(testsupport::waitLimitMs));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("terminating on signal %1").arg(SIGTERM))) << output.toStdString();
}
