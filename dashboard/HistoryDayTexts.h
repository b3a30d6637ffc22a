#pragma once

#include "core/AppLanguage.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Dates and times of the history list in the application language's patterns for the skeletons
// "MMMMdEEE" (day) and "jm" (time of day), through ICU, in a given time zone.
class HistoryDayTexts
{
public:
    HistoryDayTexts(AppLanguage language, QTimeZone zone);

    // The calendar day of `date` in the time zone.
    QDate day(const QDateTime &date) const;
    QString dayText(const QDateTime &date) const;
    QString timeText(const QDateTime &date) const;

private:
    QString format(const QDateTime &date, const char *skeleton) const;

    AppLanguage m_language;
    QTimeZone m_zone;
};
