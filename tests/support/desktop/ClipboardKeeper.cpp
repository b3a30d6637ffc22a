#include "tests/support/desktop/ClipboardKeeper.h"

#include "tests/support/WaitLimit.h"

#include <QTest>

#include <csignal>

ClipboardKeeper::ClipboardKeeper(const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start(QStringLiteral(VENDRAL_CLIPBOARD_KEEPER), arguments);
}

ClipboardKeeper::~ClipboardKeeper()
{
    resume();
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(testsupport::processExitLimitMs))
        m_process.kill();
}

bool ClipboardKeeper::waitUntilWatching()
{
    return QTest::qWaitFor([this] { return m_ready; }, testsupport::waitLimitMs);
}

bool ClipboardKeeper::ownAgain()
{
    const int before = m_ownings;
    m_process.write("own\n");
    return QTest::qWaitFor([this, before] { return m_ownings > before; }, testsupport::waitLimitMs);
}

void ClipboardKeeper::stop()
{
    m_stopped = ::kill(pid_t(m_process.processId()), SIGSTOP) == 0;
}

void ClipboardKeeper::resume()
{
    if (m_stopped)
        ::kill(pid_t(m_process.processId()), SIGCONT);
    m_stopped = false;
}

void ClipboardKeeper::readLines()
{
    while (m_process.canReadLine()) {
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("ready "))
            m_ready = true;
        else if (line.startsWith("took over "))
            ++m_takeOvers;
        else if (line.startsWith("owns"))
            ++m_ownings;
        else if (line.startsWith("answered "))
            m_answers = line.mid(9).toInt();
    }
}
