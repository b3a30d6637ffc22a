#pragma once

#include "core/AppLanguage.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Times and durations worded in the application language through ICU's locale data.
namespace UsageTimeTexts {

// `date` relative to `now`, in the largest whole unit it reaches ("5 minutes ago", "3天前",
// "in 2 hours").
QString relativeText(const QDateTime &date, const QDateTime &now, AppLanguage language);

// Hours and minutes with abbreviated unit names, zero units left out ("1 hr, 5 min", "2小时");
// absent when there is nothing to show or ICU cannot word it.
std::optional<QString> hoursMinutesText(double seconds, AppLanguage language);

// A duration for the dashboard in the current application language: "0" when not above zero,
// whole seconds below a minute (rounded half away from zero), else hours and minutes.
QString durationText(double seconds);

} // namespace UsageTimeTexts
