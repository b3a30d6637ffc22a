#pragma once

#include "core/AppLanguage.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>

// Dates and times of the history list in the application language's patterns for the skeletons
// "MMMMdEEE" (day) and "jm" (time of day), through ICU, in a given time zone. The two formatters
// are made once, for every date the object formats.
class HistoryDayTexts
{
public:
    HistoryDayTexts(AppLanguage language, QTimeZone zone);
    ~HistoryDayTexts();

    // The calendar day of `date` in the time zone.
    QDate day(const QDateTime &date) const;
    QString dayText(const QDateTime &date) const;
    QString timeText(const QDateTime &date) const;

private:
    struct Formats;

    AppLanguage m_language;
    QTimeZone m_zone;
    std::unique_ptr<const Formats> m_formats;
};
