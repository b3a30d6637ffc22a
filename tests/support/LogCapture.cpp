#include "tests/support/LogCapture.h"

#include <QLoggingCategory>

#include <utility>

namespace {

// Guards `current`: Qt logs from its own threads too (the HTTP thread, for one), and a message
// that arrives while a capture is being destroyed must not reach it.
std::mutex currentLock;
LogCapture *current = nullptr;

} // namespace

LogCapture::LogCapture(const QString &enableRules)
    : m_rules(enableRules)
{
    QLoggingCategory::setFilterRules(enableRules);
    {
        std::lock_guard lock(currentLock);
        m_outer = std::exchange(current, this);
    }
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    {
        std::lock_guard lock(currentLock);
        current = m_outer;
    }
    QLoggingCategory::setFilterRules(m_outer ? m_outer->m_rules : QString());
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    std::lock_guard lock(currentLock);
    if (!current)
        return;
    std::lock_guard entriesLock(current->m_mutex);
    current->m_entries.append({type, QString::fromUtf8(context.category ? context.category : ""), message});
}

QList<LogCapture::Entry> LogCapture::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

QStringList LogCapture::messages(const QString &category) const
{
    QStringList result;
    for (const Entry &entry : entries()) {
        if (entry.category == category)
            result.append(entry.message);
    }
    return result;
}

QString LogCapture::allText() const
{
    QStringList lines;
    for (const Entry &entry : entries())
        lines.append(entry.message);
    return lines.join(QLatin1Char('\n'));
}
