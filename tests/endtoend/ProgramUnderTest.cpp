#include "tests/endtoend/ProgramUnderTest.h"

#include "tests/endtoend/EndToEndLimits.h"

#include <QProcessEnvironment>
#include <QTest>

#include <csignal>

ProgramUnderTest::ProgramUnderTest(const QStringList &environmentAdditions)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &assignment : environmentAdditions)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    QObject::connect(&m_process, &QProcess::errorOccurred, [this](QProcess::ProcessError) {
        m_log.append(QStringLiteral("<the program failed: %1>").arg(m_process.errorString()));
    });
    m_process.start(QStringLiteral(VENDRAL_PROGRAM), QStringList());
}

ProgramUnderTest::~ProgramUnderTest()
{
    m_process.terminate();
    if (!m_process.waitForFinished(endtoend::processExitLimit))
        m_process.kill();
    m_process.waitForFinished(endtoend::processExitLimit);
}

bool ProgramUnderTest::waitForLogLine(const QString &fragment)
{
    const auto found = [this, &fragment] { return !m_log.filter(fragment).isEmpty(); };
    // Either way, what the log holds decides.
    (void)QTest::qWaitFor([&] { return found() || !isRunning(); }, endtoend::waitLimit);
    readLines();
    return found();
}

bool ProgramUnderTest::endsCleanlyOnSignal(int signalNumber, const std::function<void()> &meanwhile)
{
    if (!signal(signalNumber, meanwhile))
        return false;
    m_process.waitForFinished(endtoend::processExitLimit);
    readLines();
    return endedCleanly();
}

bool ProgramUnderTest::endsCleanlyOnSignalWhileServed(int signalNumber, const std::function<void()> &meanwhile)
{
    if (!signal(signalNumber, meanwhile))
        return false;
    (void)QTest::qWaitFor([this] { return !isRunning(); }, endtoend::processExitLimit);
    readLines();
    return endedCleanly();
}

bool ProgramUnderTest::signal(int signalNumber, const std::function<void()> &meanwhile)
{
    if (!isRunning() || ::kill(pid_t(m_process.processId()), signalNumber) != 0)
        return false;
    if (meanwhile)
        meanwhile();
    return true;
}

bool ProgramUnderTest::endedCleanly() const
{
    return !isRunning() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void ProgramUnderTest::readLines()
{
    while (m_process.canReadLine())
        m_log.append(QString::fromUtf8(m_process.readLine()).trimmed());
}
