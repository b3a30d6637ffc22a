#pragma once

#include "core/RodaLogger.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// Structured trace lines that follow one request or dictation through its steps. Each line
// carries the application's version and build, the device identifier and a UTC time stamp so
// that a user's log excerpt can be matched with server records. Lines go to the "debug" logger
// at debug level whatever their level; the level shows as text. Use from any thread.
class DebugTracer
{
public:
    enum class Level {
        Debug,
        Info,
        Warning,
        Error,
    };

    using Clock = std::function<QDateTime()>;

    DebugTracer(QString deviceID, RodaLogger logger, Clock clock = &QDateTime::currentDateTimeUtc);

    void log(const QString &requestID, const QString &kind, const QString &step, Level level, const QString &message,
             const std::optional<QMap<QString, QString>> &extra = std::nullopt) const;

    // The line without the logger's prefix.
    QString traceLine(const QString &requestID, const QString &kind, const QString &step, Level level, const QString &message,
                      const std::optional<QMap<QString, QString>> &extra) const;

    static QString levelText(Level level);
    // A new request id: 32 lower-case hexadecimal characters.
    static QString newRequestID();

private:
    QString m_deviceID;
    RodaLogger m_logger;
    Clock m_clock;
};
