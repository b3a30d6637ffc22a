#include "tests/support/desktop/TextTarget.h"

#include "tests/support/WaitLimit.h"

#include <QTest>

TextTarget::TextTarget(const QStringList &arguments, const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start(QStringLiteral(VENDRAL_TEXT_TARGET), arguments);
}

TextTarget::~TextTarget()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(testsupport::processExitLimitMs))
        m_process.kill();
}

bool TextTarget::waitUntilFocused()
{
    return QTest::qWaitFor([this] { return m_ready || m_process.state() == QProcess::NotRunning; }, testsupport::waitLimitMs)
        && m_ready;
}

bool TextTarget::waitForText(const QString &text)
{
    return QTest::qWaitFor([this, &text] { return m_shown == text; }, testsupport::waitLimitMs);
}

bool TextTarget::waitForSelectionLength(int length)
{
    return QTest::qWaitFor([this, length] { return m_selectionLength == length; }, testsupport::waitLimitMs);
}

bool TextTarget::clear()
{
    m_cleared = false;
    m_process.write("clear\n");
    return QTest::qWaitFor([this] { return m_cleared; }, testsupport::waitLimitMs);
}

void TextTarget::focusPasswordField()
{
    m_process.write("focus password\n");
}

void TextTarget::readLines()
{
    while (m_process.canReadLine()) {
        QByteArray line = m_process.readLine();
        // Only the line's end goes: an empty text comes as "text " with nothing after it.
        line.chop(line.endsWith('\n') ? 1 : 0);
        if (line.startsWith("ready "))
            m_ready = true;
        else if (line.startsWith("length ")) {
            m_changedAt = line.split(' ').value(2).toLongLong();
            m_process.write("show\n");
        } else if (line == "cleared")
            m_cleared = true;
        else if (line.startsWith("text "))
            m_shown = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
        else if (line.startsWith("selected "))
            m_selectionLength = line.mid(9).toInt();
        else if (line == "interrupted")
            ++m_interruptions;
        else if (line == "insert")
            ++m_insertPresses;
        else if (line.startsWith("overwrite "))
            m_overwriting = line.mid(10) == "on";
    }
}
