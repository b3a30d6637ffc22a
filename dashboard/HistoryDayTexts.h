#pragma once

#include "core/AppLanguage.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>

#include <memory>

// Dates and times of the history list in the application language's patterns for the skeletons
// "MMMMdEEE" (day) and "jm" (time of day), through ICU, in a given time zone. The two formatters
// are made once, for every date the object formats, and each day and text is worked out once:
// the whole history is labelled again after every dictation.
class HistoryDayTexts
{
public:
    HistoryDayTexts(AppLanguage language, QTimeZone zone);
    ~HistoryDayTexts();

    AppLanguage language() const { return m_language; }
    const QTimeZone &zone() const { return m_zone; }
    // The calendar day of `date` in the time zone.
    QDate day(const QDateTime &date) const;
    QString dayText(const QDateTime &date) const;
    QString timeText(const QDateTime &date) const;

private:
    struct Formats;

    AppLanguage m_language;
    QTimeZone m_zone;
    std::unique_ptr<const Formats> m_formats;
    // By milliseconds since the epoch, and by day.
    mutable QHash<qint64, QDate> m_days;
    mutable QHash<qint64, QString> m_timeTexts;
    mutable QHash<QDate, QString> m_dayTexts;
};
