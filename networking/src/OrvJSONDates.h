#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orv::detail {

// The JSON coders' default dates count seconds from this moment, 2001-01-01T00:00:00Z.
constexpr qint64 referenceDateMSecsSinceEpoch = 978307200000;

// The moment `msecs` milliseconds after the epoch, in UTC; nothing for a number that is not
// finite or lies beyond the range of dates.
std::optional<QDateTime> dateFromMSecsSinceEpoch(double msecs);

// An internet date-time without fractional seconds, "2025-01-02T03:04:05Z" or with an offset such
// as "+08:00", in UTC; nothing for any other text.
std::optional<QDateTime> parseInternetDateTime(const QString &text);

// The moment in UTC as an internet date-time without fractional seconds ("...T03:04:05Z").
QString formatInternetDateTime(const QDateTime &date);

} // namespace orv::detail
