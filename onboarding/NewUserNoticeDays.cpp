#include "onboarding/NewUserNoticeDays.h"

#include <algorithm>

std::optional<QString> newUserNoticeDays(const QString &remainingDaysText)
{
    const QString days = remainingDaysText.trimmed();
    bool ok = false;
    const qulonglong value = days.toULongLong(&ok);
    const bool digitsOnly = std::all_of(days.begin(), days.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !digitsOnly || value == 0)
        return std::nullopt;
    return days;
}
