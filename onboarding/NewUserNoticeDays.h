#pragma once

#include <QString>

#include <optional>

// The days the benefit-upgrade notice names, from the remaining-days text the dashboard gives it:
// a trimmed text of decimal digits above zero; anything else (empty, "0", "x" for an unknown
// span, a sign) gives none, and the notice speaks without days.
std::optional<QString> newUserNoticeDays(const QString &remainingDaysText);
