#include "tests/endtoend/TextTarget.h"

#include "tests/endtoend/EndToEndLimits.h"

#include <QTest>

TextTarget::TextTarget()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start(QStringLiteral(VENDRAL_TEXT_TARGET), QStringList());
}

TextTarget::~TextTarget()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(endtoend::processExitLimit))
        m_process.kill();
}

bool TextTarget::waitUntilFocused()
{
    return QTest::qWaitFor([this] { return m_ready; }, endtoend::waitLimit);
}

bool TextTarget::waitForText(const QString &text)
{
    return QTest::qWaitFor([this, &text] { return m_shown == text; }, endtoend::waitLimit);
}

void TextTarget::readLines()
{
    while (m_process.canReadLine()) {
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("ready "))
            m_ready = true;
        else if (line.startsWith("length "))
            m_process.write("show\n");
        else if (line.startsWith("text "))
            m_shown = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
    }
}
