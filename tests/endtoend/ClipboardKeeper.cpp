#include "tests/endtoend/ClipboardKeeper.h"

#include "tests/endtoend/EndToEndLimits.h"

#include <QTest>

ClipboardKeeper::ClipboardKeeper(const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start(QStringLiteral(VENDRAL_CLIPBOARD_KEEPER), arguments);
}

ClipboardKeeper::~ClipboardKeeper()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(endtoend::processExitLimit))
        m_process.kill();
}

bool ClipboardKeeper::waitUntilWatching()
{
    return QTest::qWaitFor([this] { return m_ready; }, endtoend::waitLimit);
}

void ClipboardKeeper::readLines()
{
    while (m_process.canReadLine()) {
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("ready "))
            m_ready = true;
        else if (line.startsWith("took over "))
            ++m_takeOvers;
    }
}
