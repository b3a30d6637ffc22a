#include "tests/support/LogCapture.h"

#include <QLoggingCategory>

namespace {
LogCapture *current = nullptr;
}

LogCapture::LogCapture(const QString &enableRules)
{
    QLoggingCategory::setFilterRules(enableRules);
    current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    current = nullptr;
    QLoggingCategory::setFilterRules(QString());
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!current)
        return;
    std::lock_guard lock(current->m_mutex);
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
