#include "core/DebugTracer.h"

#include "core/BundleInfo.h"

#include <QStringList>
#include <QUuid>

namespace {

// A string written in double quotes with quote marks, backslashes and control characters escaped.
QString quoted(const QString &text)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            result += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            result += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            result += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control)
            result += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
        else
            result += c;
    }
    return result + QLatin1Char('"');
}

void setOrRemove(QMap<QString, QString> &context, const QString &key, const std::optional<QString> &value)
{
    if (value)
        context.insert(key, *value);
    else
        context.remove(key);
}

} // namespace

DebugTracer::DebugTracer(QString deviceID, RodaLogger logger, Clock clock)
    : m_deviceID(std::move(deviceID))
    , m_logger(std::move(logger))
    , m_clock(std::move(clock))
{
}

QString DebugTracer::levelText(Level level)
{
    switch (level) {
    case Level::Debug:
        return QStringLiteral("debug");
    case Level::Info:
        return QStringLiteral("info");
    case Level::Warning:
        return QStringLiteral("warning");
    case Level::Error:
        return QStringLiteral("error");
    }
    return QString();
}

void DebugTracer::log(const QString &requestID, const QString &kind, const QString &step, Level level, const QString &message,
                      const std::optional<QMap<QString, QString>> &extra) const
{
    if (!m_logger.category().isDebugEnabled())
        return;
    m_logger.debug(traceLine(requestID, kind, step, level, message, extra));
}

QString DebugTracer::traceLine(const QString &requestID, const QString &kind, const QString &step, Level level,
                               const QString &message, const std::optional<QMap<QString, QString>> &extra) const
{
    QMap<QString, QString> context = extra.value_or(QMap<QString, QString>());
    setOrRemove(context, QStringLiteral("appVersion"),
                bundleInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("PELLIN_APP_VERSION")));
    setOrRemove(context, QStringLiteral("build"),
                bundleInfoString(QStringLiteral("CFBundleVersion"), QStringLiteral("PELLIN_APP_BUILD")));
    context.insert(QStringLiteral("deviceId"), m_deviceID);
    context.insert(QStringLiteral("timestamp"), m_clock().toUTC().toString(Qt::ISODateWithMs));

    QStringList pairs;
    for (auto it = context.cbegin(); it != context.cend(); ++it)
        pairs.append(quoted(it.key()) + QStringLiteral(": ") + quoted(it.value()));
    return QStringLiteral("[req:") + requestID + QStringLiteral("] [") + kind + QStringLiteral("] [") + step
        + QStringLiteral("] [") + levelText(level) + QStringLiteral("] ") + message + QStringLiteral(" context=[")
        + pairs.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString DebugTracer::newRequestID()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}
